// Texts of a found device's port settings: parity and stop-bit names, and what a row reached over TCP shows in
// place of serial framing. Shared by the found-device list and the About dialog's mail. Owned by the desktop program.
#pragma once

#include <QString>
#include <cstdint>

#include "interpreter/FoundDevice.h"

namespace velmo::gui {

// "keine" … for parity codes 0..4 (translated), "???" otherwise.
QString ParityText(int32_t iParity);
// The same in German whatever the language (the support mail's form).
QString ParityTextGerman(int32_t iParity);
// "1", "1.5", "2" for the stop-bit codes 0..2, "???" otherwise.
QString StopbitText(int32_t iStopbits);
// A device reached over TCP has no serial framing: its row shows NO_FRAMING_TEXT for data bits, parity and stop
// bits instead of a meaningless "0".
bool HasSerialFraming(const TAutoDetectDevPara& d);
inline constexpr char NO_FRAMING_TEXT[] = "-";
// The three framing values of a row as shown: data bits, parity, stop bits.
QString DatabitsShown(const TAutoDetectDevPara& d);
QString ParityShown(const TAutoDetectDevPara& d, bool bGerman);
QString StopbitsShown(const TAutoDetectDevPara& d);

}  // namespace velmo::gui
