/*
 * Turns the numeric port settings of a found device into display text. The three ...Shown
 * functions first ask HasSerialFraming and give a dash for a device without serial framing;
 * otherwise they format the stored code.
 */
#include "app/FramingText.h"

#include <QCoreApplication>

namespace velmo::gui {

namespace {

// The parity code is the index, so the order is fixed. These German words are also the keys for
// the translation.
const char* const aPARITY_NAMES[] = {"keine", "ungerade", "gerade", "mark", "space"};

}  // namespace

QString ParityText(int32_t iParity)
{
    if (iParity < 0 || iParity > 4) return QStringLiteral("???");
    return QCoreApplication::translate("DeviceText", aPARITY_NAMES[iParity]);
}

QString ParityTextGerman(int32_t iParity)
{
    if (iParity < 0 || iParity > 4) return QStringLiteral("???");
    return QString::fromLatin1(aPARITY_NAMES[iParity]);
}

QString StopbitText(int32_t iStopbits)
{
    // The codes are not the number of bits: 1 stands for 1.5 stop bits.
    switch (iStopbits) {
        case 0:
            return QStringLiteral("1");
        case 1:
            return QStringLiteral("1.5");
        case 2:
            return QStringLiteral("2");
        default:
            return QStringLiteral("???");
    }
}

bool HasSerialFraming(const TAutoDetectDevPara& d)
{
    // The description of a serial device always carries its framing line; a socket channel leaves it empty.
    return !d.sFraming.empty() || d.iDatabits != 0;
}

QString DatabitsShown(const TAutoDetectDevPara& d)
{
    return HasSerialFraming(d) ? QString::number(d.iDatabits) : QString::fromLatin1(NO_FRAMING_TEXT);
}

QString ParityShown(const TAutoDetectDevPara& d, bool bGerman)
{
    if (!HasSerialFraming(d)) return QString::fromLatin1(NO_FRAMING_TEXT);
    return bGerman ? ParityTextGerman(d.iParity) : ParityText(d.iParity);
}

QString StopbitsShown(const TAutoDetectDevPara& d)
{
    return HasSerialFraming(d) ? StopbitText(d.iStopbits) : QString::fromLatin1(NO_FRAMING_TEXT);
}

}  // namespace velmo::gui
