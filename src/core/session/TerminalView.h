// What the terminal window shows of its line and its traffic, decided without a display: the line as a person
// reads it ("COM2, 9600 8N1"), the caption and status texts built from it, and the firmware progress bar.
// Owned by the session subsystem (terminal); the terminal window and its progress window only map these answers.
#pragma once

#include <cstdint>
#include <string>

#include "interpreter/Interpreter.h"
#include "reader/ReaderView.h"

namespace velmo {

// "COM2, 9600 8N1" from a stored interface text «COM2,9600,0,0,8,…» (parity letter, data bits, stop bits
// "1", "1.5", "2"); a line named by its device the same way ("/dev/pts/7, 9600 8O1"); a TCP address
// «127.0.0.1,10001» as "127.0.0.1, 10001"; any other text comes back as it is.
std::string PersonLineText(const std::string& sInterface);
// The rate of a serial interface text; -1 for anything else.
int32_t RateOfInterface(const std::string& sInterface);
// "Terminal (COM2, 9600 8N1)", or "Terminal (host, port)" for a TCP device.
std::string TerminalCaption(const std::string& sInterface, bool bTcp, const std::string& sIpAddress,
                            const std::string& sIpPort);
// The command thread's status text "Schnittstelle: <interface text> (geöffnet)" with the interface text shown
// as PersonLineText, and a TCP channel's state in German after the German head; any other text unchanged.
std::string PersonStatusText(const std::string& sStatus);
// Passes the command thread's status text on as PersonStatusText: what a window's status line shows.
class TPersonLabelView : public ReaderLabelView {
public:
    explicit TPersonLabelView(ReaderLabelView& Shown) : Shown(Shown) {}
    void SetLabelText(const std::string& sText) override { Shown.SetLabelText(PersonStatusText(sText)); }

private:
    ReaderLabelView& Shown;
};

// An I/O data header «READ COM2,9600,0,0,8,0,…(12:34:56:789 , 5Bytes ):» with the line as PersonLineText:
// «READ COM2, 9600 8N1 (12:34:56:789 , 5Bytes ):»; a header without a serial line unchanged.
std::string PersonIOHeader(const std::string& sHeader);

// A traffic line as the terminal shows and saves it: a direction mark ("> " sent, "< " received, "  " a note),
// after the time stamp sStamp when time stamps are on; without them no time at all.
std::string TrafficText(const TTrafficLine& Line, bool bTimeStamp, const std::string& sStamp);
// Whether the line is shown: with bHidePolls the automatic value polls and their answers are not (they still run).
bool TrafficShown(const TTrafficLine& Line, bool bHidePolls);

// The message of a line that would not open: the headline, then the line as a person knows it (the COM number
// with its device, or the TCP address) and the reason the system gave.
std::string OpenFailedText(const std::string& sHeadline, const std::string& sLine, const std::string& sReason);

// The progress bar of a firmware transfer: packets sent of the image's packet count, from the first packet to
// the last (a completed transfer is full).
struct TFirmwareBar {
    int iMaximum = 1;
    int iValue = 0;
    bool operator==(const TFirmwareBar&) const = default;
};
TFirmwareBar FirmwareBarOf(const tXMODEM_SEND_INFO& Info, bool bCompleted);

}  // namespace velmo
