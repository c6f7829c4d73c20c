// The logger pages by the connection: which buttons act, and when the state shown is an old one.
#include <gtest/gtest.h>

#include "logger_config/KvrStatePage.h"

using namespace velmo;

TEST(KvrStatePage, ButtonsAndOldStateByConnection)
{
    struct TCase {
        bool bConnected, bRead, bReadNow;
        bool bActions, bOld;
        std::vector<std::string> notes;
    };
    const std::string sOld = std::string(KVR_NOTE_OLD_STATE) + "03.01.2027 06:00:00";
    const TCase cases[] = {
        {true, false, false, true, false, {}},
        {true, true, true, true, false, {}},
        {true, true, false, true, true, {sOld}},  // reopened, not read yet
        {false, false, false, false, false, {std::string(KVR_NOTE_NO_LOGGER)}},
        {false, true, false, false, true, {std::string(KVR_NOTE_NO_LOGGER), sOld}},
        {false, true, true, false, true, {std::string(KVR_NOTE_NO_LOGGER), sOld}},  // the port went away
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.bConnected * 100 + c.bRead * 10 + c.bReadNow);
        const TKvrStatePageView v = KvrStatePageView(c.bConnected, c.bRead, c.bReadNow, "03.01.2027 06:00:00");
        EXPECT_EQ(v.bLoggerActions, c.bActions);
        EXPECT_EQ(v.bStateOld, c.bOld);
        EXPECT_EQ(v.aNotes, c.notes);
    }
}
