// What differs between two logger configurations, field by field: in the logger's own terms (the record's section
// name, the key, old and new value, for support) and in the technician's (the record as the tree names it, the
// field by its caption on the page, coded values decoded through the pages' tables), with changes that only follow
// from another one grouped under it. And whether a configuration text is complete enough to be written.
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
// Which page's caption names the field (and in which translation context, KvrCaptions.h).
enum class TKvrDiffPage { enDevice, enChannel, enGeneral };

struct TKvrDiffEntry {
    TKvrDiffKind Kind = TKvrDiffKind::enChanged;
    std::string sRecord;  // "Device1", "Channel7", "GenSett"
    std::string sLabel;   // the channel's German name or the device's description (newer copy), may be empty
    std::string sKey;     // empty for an added or removed record
    std::string sOld, sNew;  // ISO 8859-1 as in the records
    // The technician's form (UTF-8; captions German, the window translates them).
    std::string sPlace;      // "COM2 / HTB — Kanal Lufttemperatur", "General Settings"
    std::string sPlaceEng;   // as the English tree names it: "COM2 / HTB — Channel Air temperature"
    TKvrDiffPage Page = TKvrDiffPage::enGeneral;
    std::string sCaption;    // the field's caption on its page ("Kanaltyp:"), empty for an added/removed record
    int iCaptionArg = 0;     // fills "%1" of the caption (the time slice), 0 none
    std::string sDetail;     // which part of the field ("Beginn", "x^4, Einheit"), may be empty
    std::string sOldText, sNewText;  // decoded values ("MEAN", "260 ms")
    std::string sOldTextEng, sNewTextEng;  // the same through the English code tables where a table has two
    int iCause = -1;         // index of the entry this change follows from, -1 for a change of its own
    std::string sFollows;    // why it follows from that one (German: KVR_DIFF_FOLLOWS_...), empty for its own
    bool operator==(const TKvrDiffEntry&) const = default;
};

// Why a following change happened (German, UTF-8).
inline constexpr std::string_view KVR_DIFF_FOLLOWS_ARCHIVES =
    "Archivnummern neu vergeben (folgt aus dieser \u00C4nderung)";
inline constexpr std::string_view KVR_DIFF_FOLLOWS_SHIFT =
    "Die folgenden Kan\u00E4le r\u00FCcken nach (folgt aus dieser \u00C4nderung)";

// Every difference from Old to New, devices first, then channels, then the general settings, each record's keys in
// the text's order. Records without a section (not in use) on both sides are equal; archive numbers are compared
// as the generator assigns them.
std::vector<TKvrDiffEntry> KvrDiff(const TKvrConfig& Old, const TKvrConfig& New);

// "Channel7 (Lufttemperatur) MaxVal: 500 -> 600", "Channel9 (Druck): added", "Device2 (NSX): removed" (UTF-8,
// control bytes shown as \xNN).
std::string FormatKvrDiffEntry(const TKvrDiffEntry& e);
// The field's caption without its colon, with its argument and part: "Zeitscheibe 2: Beginn" (German).
std::string KvrDiffCaption(const TKvrDiffEntry& e);
// "COM2 / HTB — Kanal Lufttemperatur: Kanaltyp: MEAN → COUNTER-DIFF [Channel7 Type 1→4]"; an added or
// removed record: "...: Kanal hinzugefügt [Channel9]" (German, UTF-8).
std::string FormatKvrDiffWords(const TKvrDiffEntry& e);
// The whole list as text, one change a line; following changes indented under theirs after a line that says why.
std::string FormatKvrDiffList(const std::vector<TKvrDiffEntry>& Diff);

// Decodes a configuration text into Cfg (cleared first). Returns what keeps it from being a complete configuration
// (empty when none): no sections at all, a section that is not recognised, a section without some of its keys, no
// general settings, a value outside its field's range (CheckKvrCfgValues), a channel that refers to a device that
// is not in use (has no section).
std::vector<std::string> DecodeCompleteKvrConfig(const TKvrLines& lines, TKvrConfig& Cfg);

// "[Channel3] Name_ger" for the first value of the text that holds a control byte (which the transfer cannot
// carry), empty when there is none.
std::string KvrCfgControlByteField(const TKvrLines& lines);

}  // namespace velmo
