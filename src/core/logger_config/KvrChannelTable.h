// The channel table of a logger configuration as a document for the station's manual: the channels in use with
// name, unit, measuring and calculation interval, written as a flat OpenDocument text and as HTML.
// Owned by the logger configuration subsystem; the configuration window's "BA" button uses it.
#pragma once

#include <string>
#include <vector>

#include "logger_config/KvrModel.h"

namespace velmo {

struct TKvrChannelTableRow {
    std::string sName;  // UTF-8
    std::string sUnit;
    std::string sMeasInterval;
    std::string sCalcInterval;
};

inline constexpr const char* KVR_CHANNEL_TABLE_HEADING = "Messwerte";
inline constexpr const char* KVR_CHANNEL_TABLE_INTRO = "Der Datalogger erfasst die nachfolgenden Messwerte.";
inline constexpr const char* KVR_CHANNEL_TABLE_COLUMNS[4] = {"Kanalname", "Kanaleinheit", "Messintervall",
                                                             "Berechnungszeitraum"};

// One row per channel in use (type not 0), in list order; names and units German or English.
std::vector<TKvrChannelTableRow> KvrChannelTableRows(const ChannelDesc_t* pChList, bool bGerman);

// The whole document (UTF-8).
std::string KvrChannelTableFodt(const std::vector<TKvrChannelTableRow>& rows);
std::string KvrChannelTableHtml(const std::vector<TKvrChannelTableRow>& rows);

// Writes sBaseName + ".fodt" and sBaseName + ".html" (each atomically). 0, or -1 when one could not be written.
int WriteKvrChannelTable(const std::string& sBaseName, const std::vector<TKvrChannelTableRow>& rows);

}  // namespace velmo
