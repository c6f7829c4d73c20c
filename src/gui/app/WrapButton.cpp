/*
 * Places a word-wrapping label inside a push button and derives the button's size from it. The
 * button's own text stays unset, so the base class paints just the frame.
 */
#include "app/WrapButton.h"

#include <QEvent>
#include <QLabel>
#include <QVBoxLayout>

namespace velmo::gui {

namespace {

constexpr int PADDING = 12;        // room around the caption for the button's frame
constexpr int PREFERRED_WIDTH = 420;
constexpr int MIN_WIDTH = 160;

}  // namespace

TWrapButton::TWrapButton(QWidget* pParent) : QPushButton(pParent)
{
    pLabel = new QLabel(this);
    pLabel->setWordWrap(true);
    pLabel->setAlignment(Qt::AlignCenter);
    // Clicks pass through the label to the button beneath.
    pLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* pLayout = new QVBoxLayout(this);
    pLayout->setContentsMargins(PADDING, PADDING, PADDING, PADDING);
    pLayout->addWidget(pLabel);
    QSizePolicy Policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Layouts ask for heightForWidth only if the size policy says so.
    Policy.setHeightForWidth(true);
    setSizePolicy(Policy);
}

void TWrapButton::SetCaption(const QString& sCaption)
{
    pLabel->setText(sCaption);
    // Screen readers would find no name otherwise, as the button itself has no text.
    setAccessibleName(sCaption);
    updateGeometry();
}

QString TWrapButton::Caption() const
{
    return pLabel->text();
}

int TWrapButton::heightForWidth(int iWidth) const
{
    // A width of 160 leaves the label 136; the sum is then padded again.
    return pLabel->heightForWidth(std::max(1, iWidth - 2 * PADDING)) + 2 * PADDING;
}

QSize TWrapButton::sizeHint() const
{
    // Long captions stop at the preferred width and wrap.
    const int iWidth = std::min(PREFERRED_WIDTH, pLabel->sizeHint().width() + 2 * PADDING);
    return {iWidth, std::max(heightForWidth(iWidth), 60)};
}

QSize TWrapButton::minimumSizeHint() const
{
    return {MIN_WIDTH, heightForWidth(MIN_WIDTH)};
}

void TWrapButton::changeEvent(QEvent* pEvent)
{
    // The label takes the button's font (the large bold search caption).
    if (pEvent->type() == QEvent::FontChange) pLabel->setFont(font());
    QPushButton::changeEvent(pEvent);
}

}  // namespace velmo::gui
