/*
 * Shows how far a configuration read or write has come, with InitHeader starting a run, StepBy
 * advancing the bar, and the cancel button only sending a request, so the window stays until its
 * owner closes it.
 */
#include "logger_config/ReadWriteCfgProgress.h"

#include <QEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmo::gui {

TReadWriteCfgProgress_Form::TReadWriteCfgProgress_Form(QWidget* pParent)
    : QDialog(pParent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("ReadWriteCfgProgress_Form"));
    setModal(false);
    auto* pLayout = new QVBoxLayout(this);
    RW_CFG_ProgressBar = new QProgressBar(this);
    RW_CFG_ProgressBar->setMinimum(0);
    RW_CFG_ProgressBar->setValue(0);
    RW_CFG_ProgressBar->setMinimumWidth(320);
    Abbruch_Button = new QPushButton(this);
    connect(Abbruch_Button, &QPushButton::clicked, this, &TReadWriteCfgProgress_Form::CancelRequested);
    pLayout->addWidget(RW_CFG_ProgressBar);
    pLayout->addWidget(Abbruch_Button, 0, Qt::AlignHCenter);
    RetranslateUi();
}

void TReadWriteCfgProgress_Form::RetranslateUi()
{
    setWindowTitle(bRead ? tr("Lesen der Konfiguration") : tr("Schreiben der Konfiguration"));
    Abbruch_Button->setText(tr("Abbruch"));
}

void TReadWriteCfgProgress_Form::changeEvent(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::LanguageChange) RetranslateUi();
    QDialog::changeEvent(pEvent);
}

void TReadWriteCfgProgress_Form::InitHeader(bool bReadCfg, int iMax)
{
    // Kept so that a later change of language picks the title for the right direction.
    bRead = bReadCfg;
    RetranslateUi();
    // At least 1, because a bar from 0 to 0 shows Qt's endless busy display.
    RW_CFG_ProgressBar->setMaximum(std::max(iMax, 1));
    RW_CFG_ProgressBar->setValue(0);
}

void TReadWriteCfgProgress_Form::StepBy(int iBy)
{
    // QProgressBar ignores values above its maximum, so an oversized step is cut: at 8 of 10, a
    // step of 5 gives 10.
    RW_CFG_ProgressBar->setValue(std::min(RW_CFG_ProgressBar->maximum(), RW_CFG_ProgressBar->value() + iBy));
}

void TReadWriteCfgProgress_Form::SetPosition(int iTop, int iLeft, int iWidth, int iHeight)
{
    // Before the first show, size() may not reflect the layout yet, so the size hint counts too.
    const QSize s = sizeHint().expandedTo(size());
    move(iWidth / 2 + iLeft - s.width() / 2, iHeight / 2 + iTop - s.height() / 2);
}

}  // namespace velmo::gui
