// What a reader thread shows: the views a window hands to ReaderThread::Init (each may be absent).
// Owned by the reader subsystem; the Qt windows and the CLI implement these.
//
// Calls come from the reader thread, and a few from the GUI thread itself (Init, ExecCmd's overlap report,
// SetNewBaudrate's label refresh); an implementation must run a call directly when it arrives on its own thread.
// A Qt implementation that forwards with a blocking queued call must not block forever: before the window waits
// for the thread it calls ReaderThread::DetachViews() and waits with ReaderThread::WaitFor(pump), which keeps the
// event loop turning, so a call already in flight still completes.
#pragma once

#include <string>
#include <vector>

#include "reader/InstValues.h"
#include "reader/IoData.h"

namespace velmo {

// Communication memo: a plain text list of lines.
// One line of the traffic the command thread shows: what went to the device, what came back, or a note (an
// error, the search's progress); bPoll for the automatic value polls. sTime is the thread's time of day
// ("12:34:56"), empty where the line has none (ASCII traffic).
enum class TTrafficDir { enSent, enReceived, enNote };
struct TTrafficLine {
    TTrafficDir Dir = TTrafficDir::enNote;
    bool bPoll = false;
    std::string sTime;
    std::string sText;
};

class ReaderMemoView {
public:
    virtual ~ReaderMemoView() = default;
    virtual void AddLine(const std::string& sLine) = 0;
    // Replaces the last line (adds one when the memo is empty).
    virtual void ReplaceLastLine(const std::string& sLine) = 0;
    // Traffic lines; a view that does not tell them apart shows "time: text" as ever.
    virtual void AddTraffic(const TTrafficLine& Line) { AddLine(PlainTrafficText(Line)); }
    virtual void ReplaceLastTraffic(const TTrafficLine& Line) { ReplaceLastLine(PlainTrafficText(Line)); }
    static std::string PlainTrafficText(const TTrafficLine& Line)
    {
        return Line.sTime.empty() ? Line.sText : Line.sTime + ": " + Line.sText;
    }
};

// Label that shows the interface and its state.
class ReaderLabelView {
public:
    virtual ~ReaderLabelView() = default;
    virtual void SetLabelText(const std::string& sText) = 0;
};

// The instantaneous-values area (group box and grid).
class ReaderInstValView {
public:
    virtual ~ReaderInstValView() = default;
    // Once per device: rows, cell attributes and the texts that give the column widths.
    virtual void SetupInstValGrid(const TInstValGridSetup& Setup) = 0;
    // After every default command; bRealign: measure the column widths again first.
    virtual void UpdateInstValGrid(const std::vector<TInstValDisplayRow>& Rows, bool bRealign) = 0;
};

// Small indicator coloured by the polling result.
class ReaderIndicatorView {
public:
    virtual ~ReaderIndicatorView() = default;
    virtual void SetIndicator(bool bGreen) = 0;
};

// Message box on the GUI thread (an exception that ended the thread).
class ReaderMessageView {
public:
    virtual ~ReaderMessageView() = default;
    virtual void ShowMessage(const std::string& sText) = 0;
};

// The views of one thread. Everything not given stays null and is never called.
struct TReaderViews {
    ReaderMemoView* pMemo = nullptr;
    ReaderLabelView* pLabel = nullptr;
    ReaderInstValView* pInstVal = nullptr;
    bool bInstValGroupBox = false;  // the values area has its group box (names go into column 0)
    ReaderIndicatorView* pIndicator = nullptr;
    ReaderIODataView* pIOAscii = nullptr;
    ReaderIODataView* pIOBinary = nullptr;
    ReaderMessageView* pMessage = nullptr;
};

}  // namespace velmo
