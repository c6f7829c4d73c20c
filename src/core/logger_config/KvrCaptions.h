// The captions of the configuration pages' settings (German, the language modules translate them), shared by the
// pages and by the difference list, so a change is named as the technician sees its field.
// Owned by the logger configuration subsystem.
#pragma once

#include "logger_config/KvrChView.h"
#include "logger_config/KvrPageView.h"

namespace velmo {

// Translation contexts of the three kinds of captions (the pages that show them).
inline constexpr const char* KVR_CAPTIONS_CHANNEL = "velmo::gui::TKvrChSettings_Frame";
inline constexpr const char* KVR_CAPTIONS_DEVICE = "velmo::gui::TKvrDevDescPage";
inline constexpr const char* KVR_CAPTIONS_GENERAL = "velmo::gui::TKvrGenSettingsPage";

// "Kanaltyp:", "Archivierung" ... as the channel frame labels the setting.
const char* KvrChSettingCaption(TKvrChSetting s);
const char* KvrDevSettingCaption(TKvrDevSetting s);
// Settings 0..12 of the general page; the time slices have "Zeitscheibe %1:" with "Beginn", "Ende", "Ausgang".
const char* KvrGenSettingCaption(TKvrGenSetting s);
inline constexpr const char* KVR_CAPTION_TIME_SLICE = "Zeitscheibe %1:";
// A channel's place in the list (its number), which moves when channels before it are deleted.
inline constexpr const char* KVR_CAPTION_CHANNEL_NUMBER = "Kanalnummer:";
inline constexpr const char* KVR_CAPTION_SLICE_BEGIN = "Beginn";
inline constexpr const char* KVR_CAPTION_SLICE_END = "Ende";
inline constexpr const char* KVR_CAPTION_SLICE_OUTPUT = "Ausgang";

}  // namespace velmo
