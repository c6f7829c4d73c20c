// What differs between two logger configurations, field by field in the logger's own terms (the record's section
// name, the key, old and new value), and whether a configuration text is complete enough to be written.
// Owned by the logger configuration subsystem.
#pragma once

#include <string>
#include <vector>

#include "logger_config/KvrModel.h"
#include "logger_config/KvrText.h"

namespace velmo {

// One configuration as the model holds it.
struct TKvrConfig {
    TDevDescList Devices{};
    TChDescList Channels{};
    tKVR_GeneralSettings General{};
};

enum class TKvrDiffKind { enChanged, enAdded, enRemoved };

struct TKvrDiffEntry {
    TKvrDiffKind Kind = TKvrDiffKind::enChanged;
    std::string sRecord;  // "Device1", "Channel7", "GenSett"
    std::string sLabel;   // the channel's German name or the device's description (newer copy), may be empty
    std::string sKey;     // empty for an added or removed record
    std::string sOld, sNew;  // ISO 8859-1 as in the records
    bool operator==(const TKvrDiffEntry&) const = default;
};

// Every difference from Old to New, devices first, then channels, then the general settings, each record's keys in
// the text's order. Records without a section (not in use) on both sides are equal; archive numbers are compared
// as the generator assigns them.
std::vector<TKvrDiffEntry> KvrDiff(const TKvrConfig& Old, const TKvrConfig& New);

// "Channel7 (Lufttemperatur) MaxVal: 500 -> 600", "Channel9 (Druck): added", "Device2 (NSX): removed" (UTF-8,
// control bytes shown as \xNN).
std::string FormatKvrDiffEntry(const TKvrDiffEntry& e);

// Decodes a configuration text into Cfg (cleared first). Returns what keeps it from being a complete configuration
// (empty when none): no sections at all, a section that is not recognised, a section without some of its keys, no
// general settings, a value outside its field's range (CheckKvrCfgValues), a channel that refers to a device that
// is not in use (has no section).
std::vector<std::string> DecodeCompleteKvrConfig(const TKvrLines& lines, TKvrConfig& Cfg);

// "[Channel3] Name_ger" for the first value of the text that holds a control byte (which the transfer cannot
// carry), empty when there is none.
std::string KvrCfgControlByteField(const TKvrLines& lines);

}  // namespace velmo
