// The logger part of a service report, read now: the state page, then the configuration, through the logger
// session's own sequences (so the configuration window shows its usual progress). The window's timer or velmo's
// loop ticks the session and calls Step(); the session's messages are reported to MessageShown().
// Owned by the report subsystem; used by the configuration window and velmo report.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "report/ServiceReport.h"

namespace velmo {

class TLoggerSession;

class TLoggerReportJob {
public:
    TLoggerReportJob(TLoggerSession& Session, std::filesystem::path WriteDir, bool bGerman)
        : Session(Session), WriteDir(std::move(WriteDir)), bGerman(bGerman)
    {
    }
    // Starts the state read; false when the session is busy with another sequence.
    bool Start();
    // A message of the running sequence (an error it reports): that part counts as not read.
    void MessageShown() { ++iMessages; }
    // Called whenever the session may have finished a sequence: starts the next part. True once both are done.
    bool Step();
    bool Running() const { return iStep != TStep::enIdle && iStep != TStep::enDone; }
    bool Done() const { return iStep == TStep::enDone; }
    // The logger part (what was read, and the reasons for what was not in aMissing); valid once Done().
    TReportLogger Result(std::vector<std::string>& aMissing) const;
    bool Complete() const { return bStateRead && bConfigRead; }

private:
    enum class TStep { enIdle, enState, enConfig, enDone };
    TLoggerSession& Session;
    std::filesystem::path WriteDir;
    bool bGerman;
    TStep iStep = TStep::enIdle;
    int iMessages = 0;
    bool bStateRead = false;
    bool bConfigRead = false;
    std::string sReadTime;
};

}  // namespace velmo
