// Formula tokeniser, infix <-> RPN conversion and the formula dialog's data.
#include <gtest/gtest.h>

#include "channel_tools/Rpn.h"
#include "logger_config/KvrModel.h"

using namespace velmo;

namespace {

// Puts one space between tokens, so a whole list compares as a single string. The separator
// depends on s being empty, not on the position: a leading empty token leaves no trace, and a
// token that itself holds a space looks like two.
std::string Join(const TTokenList& t)
{
    std::string s;
    for (const auto& x : t) s += (s.empty() ? "" : " ") + x;
    return s;
}

// Gives each listed index a type and a name and leaves the rest in the state DeInitChDescList
// sets. The German and English names get the same text, so no expected name here depends on the
// language.
TChDescList Channels(std::initializer_list<std::pair<int, const char*>> used)
{
    TChDescList l{};
    // Has to come before the loop: it is handed the whole list, so afterwards it would act on the
    // entries just filled.
    DeInitChDescList(l.data());
    for (const auto& [i, n] : used) {
        l[static_cast<size_t>(i)].uChType = enChType_MEAN;
        SetChName_ger(&l[static_cast<size_t>(i)], n);
        SetChName_eng(&l[static_cast<size_t>(i)], n);
    }
    return l;
}

}  // namespace

TEST(Rpn, OperatorLookup)
{
    EXPECT_EQ(IsOperator("sqrt"), 11);
    EXPECT_EQ(IsOperator("Sqrt"), -1);
    EXPECT_EQ(IsOperator("="), -1);
    // Positions count from 1: in "a<=b" position 2 is the "<".
    EXPECT_EQ(IsOperator2("a<=b", 2), 7);   // longest: "<=" rather than "<"
    EXPECT_EQ(IsOperator2("sqrt(x)", 1), 11);
    // 0 and 4 lie just outside the three characters and give -1, the same answer as position 2,
    // where no operator starts.
    EXPECT_EQ(IsOperator2("abc", 0), -1);
    EXPECT_EQ(IsOperator2("abc", 4), -1);
    EXPECT_EQ(IsOperator2("abc", 2), -1);
    // The template is the text that follows the operator's name, with a blank for each operand. 15
    // is "if" with three places, as InsertAtCaret shows.
    EXPECT_EQ(OperatorTemplate(15), "( , , )");
    EXPECT_EQ(OperatorTemplate(20), "( , )");
    EXPECT_EQ(OperatorTemplate(0), "");
}

// The expected text is the token list as Join prints it. "=" is no operator, so "a=b" stays one
// token, while the "-" in "1.5e-3" splits the number, so there is no exponent notation. Blanks and
// line ends separate and vanish; a tab does not and stays inside its token.
TEST(Rpn, Tokens)
{
    struct {
        const char *sIn, *sTokens;
    } cases[] = {
        {"1.5e-3", "1.5e - 3"},
        {"a=b + Ch3*2.5", "a=b + Ch3 * 2.5"},
        {" if (a>=b,\r\nc ,d)", "if ( a >= b , c , d )"},
        {"a\tb", "a\tb"},
        {"!a != b", "!a != b"},
    };
    for (const auto& t : cases) {
        TTokenList tok;
        SeperateExpr(t.sIn, tok);
        EXPECT_EQ(Join(tok), t.sTokens) << t.sIn;
    }
}

// Operators have no precedence and apply from left to right: "a+b*c" becomes "a b + c *", which is
// 9 for a=1, b=2, c=3, not 7. Only brackets change the order, which is why the way back brackets
// each operation.
TEST(Rpn, InfixToRpnAndBack)
{
    struct {
        const char *sInfix, *sRpn, *sBack;
    } cases[] = {
        {"", "", ""},
        {"a+b*c", "a b + c *", "((a+b)*c)"},
        {"(a+b)*c", "a b + c *", "((a+b)*c)"},
        {"a+(b*c)", "a b c * +", "(a+(b*c))"},
        {"sqrt(a)+b", "a sqrt b +", "((sqrt(a))+b)"},
        {"if(a>b,c,d)", "a b > c d if", "(if((a>b),c,d))"},
        {"dewpoint(a,b)", "a b dewpoint", "(dewpoint(a,b))"},
        {"-5", "5 -", "(-5)"},            // no sign operator: "-" finds one operand, the other stays empty
        {"(Ch0+Ch1)/2", "Ch0 Ch1 + 2 /", "((Ch0+Ch1)/2)"},
        {"a+b)", "a b +", "(a+b)"},        // unbalanced brackets are tolerated
        {"((a+b", "a b +", "(a+b)"},
        {"log(ln(x))*sw1(y)", "x ln log y sw1 *", "((log((ln(x))))*(sw1(y)))"},
    };
    for (const auto& t : cases) {
        TTokenList rpn;
        Infix_2_RPN(t.sInfix, rpn);
        EXPECT_EQ(Join(rpn), t.sRpn) << t.sInfix;
        const std::string sBack = RPN_2_Infix(rpn);
        EXPECT_EQ(sBack, t.sBack) << t.sInfix;
        TTokenList again;  // fully bracketed: converting back gives the same tokens
        Infix_2_RPN(sBack, again);
        EXPECT_EQ(again, rpn) << t.sInfix;
    }
    EXPECT_EQ(RPN_2_Infix({"a", "b"}), "a");  // more than one value left: the bottom one
    EXPECT_EQ(RPN_2_Infix({"a", "b", "c", "if"}), "(if(a,b,c))");
    // With no values before it, the operator still gets its three places and both commas.
    EXPECT_EQ(RPN_2_Infix({"if"}), "(if(,,))");
}

// ReplaceChar works in place and returns the number of replacements. GetChIndex wants exactly "Ch"
// and digits, ignores leading zeros and answers anything else here with -1.
TEST(Rpn, SmallHelpers)
{
    std::string s = "Wind speed 2";
    EXPECT_EQ(ReplaceChar(s, ' ', '_'), 2);
    EXPECT_EQ(s, "Wind_speed_2");
    struct {
        const char* s;
        int i;
    } cases[] = {{"Ch5", 5}, {"Ch05", 5}, {"Ch", -1}, {"Ch-1", -1}, {"Chx", -1}, {"ch5", -1}, {"Ch99", 99}};
    for (const auto& t : cases) EXPECT_EQ(GetChIndex(t.s), t.i) << t.s;
}

TEST(FormelInput, ChannelNamesInAndOut)
{
    TChDescList l = Channels({{1, "Temp"}, {3, "Wind speed"}, {4, "Temp"}, {6, "F\xFC" "hler"}});
    // Set before InitForm, which loads the formula of the channel index it is given. The blank
    // after the last token belongs to the stored form.
    SetCh_RPN_Formula(&l[9], "Ch1 sqrt Ch4 + Ch7 + Ch06 * ");
    TFormelInput f;
    f.InitForm(l.data(), 9, true);
    // Names are offered in a form usable in a formula: blanks become underscores, a repeated name
    // gets its channel as suffix, and the 1252 byte FC becomes a UTF-8 character. OperandList and
    // ChNameList run in parallel, so "Wind_speed" at position 1 belongs to "Ch3".
    EXPECT_EQ(f.OperandList(), (TTokenList{"Temp", "Wind_speed", "Temp_Ch4", "F\u00FChler"}));
    EXPECT_EQ(f.ChNameList(), (TTokenList{"Ch1", "Ch3", "Ch4", "Ch6"}));
    EXPECT_EQ(f.RpnList(), (TTokenList{"Temp", "sqrt", "Temp_Ch4", "+", "Ch7", "+", "F\u00FChler", "*"}));
    EXPECT_EQ(f.Get_Formula(), "((((sqrt(Temp))+Temp_Ch4)+Ch7)*F\u00FChler)");
    // Ok without changes stores the same tokens, a free channel stays as written, "Ch06" becomes "Ch6"
    f.Generate_RPN_List();
    EXPECT_EQ(f.Get_RPN_Formula(), "Ch1 sqrt Ch4 + Ch7 + Ch6 * ");
    EXPECT_EQ(f.Get_RPN_Formula_Record(), "Ch1 sqrt Ch4 + Ch7 + Ch6 * ");

    f.SetFormulaText("sqrt(Temp)");
    f.Generate_RPN_List();
    EXPECT_EQ(f.Get_RPN_Formula(), "Ch1 sqrt ");
    // Writes the record form back into the channel and loads it again, so the stored text must
    // survive a full round trip.
    SetCh_RPN_Formula(&l[9], f.Get_RPN_Formula_Record());
    f.InitForm(l.data(), 9, true);
    EXPECT_EQ(f.Get_Formula(), "(sqrt(Temp))");

    f.SetFormulaText("");
    f.Generate_RPN_List();
    EXPECT_TRUE(f.RpnList().empty());
    EXPECT_EQ(f.Get_RPN_Formula(), "");
    EXPECT_FALSE(f.IsStrInOperandList(""));
    // The result is the position in OperandList, not the channel number, which is 3.
    EXPECT_EQ(f.GetStrOperandEntry("Wind_speed"), 1);
}

// Channel names must be recognised before the text is split at operators. Here "Druck-Diff" and
// "Sensor_1/2" stay whole although they hold "-" and "/", while the "-" between them is a
// subtraction.
TEST(FormelInput, NamesWithOperatorTextStayWhole)
{
    TChDescList l = Channels({{0, "Druck-Diff"}, {2, "Sensor 1/2"}, {5, "or"}});
    TFormelInput f;
    f.InitForm(l.data(), 7, false);
    f.SetFormulaText("Druck-Diff*2+Sensor_1/2-Druck-Diff");
    f.Generate_RPN_List();
    EXPECT_EQ(f.Get_RPN_Formula(), "Ch0 2 * Ch2 + Ch0 - ");
    // a channel named like an operator does not hide the operator; it is offered under its index
    EXPECT_EQ(f.OperandList()[2], "or_Ch5");
    f.SetFormulaText("or(a,b,or_Ch5)");
    f.Generate_RPN_List();
    EXPECT_EQ(f.Get_RPN_Formula(), "a b Ch5 or ");
}

// The caret counts characters from 0: after "1+sqrt(" it is 7, so the operand lands inside the
// bracket. A caret past the end, such as 99, appends. An index outside the operand or operator
// list returns false.
TEST(FormelInput, InsertAtCaret)
{
    TChDescList l = Channels({{0, "T"}});
    TFormelInput f;
    f.InitForm(l.data(), -1, true);
    f.SetFormulaText("1+");
    EXPECT_TRUE(f.InsertOperator(11, 2));
    EXPECT_EQ(f.FormulaText(), "1+sqrt( )");
    EXPECT_TRUE(f.InsertOperand(0, 7));
    EXPECT_EQ(f.FormulaText(), "1+sqrt(T )");
    EXPECT_FALSE(f.InsertOperand(1, 0));
    EXPECT_FALSE(f.InsertOperator(-1, 0));
    EXPECT_TRUE(f.InsertOperator(15, 99));
    EXPECT_EQ(f.FormulaText(), "1+sqrt(T )if( , , )");
}

// iPos counts from 1, and 0 means balanced. In "sqrt((a+b)*c" the bracket at 6 is closed at 10,
// which leaves the one at 5 as the fault.
TEST(Rpn, UnbalancedBracketsAreFoundWhereTheyAre)
{
    struct TCase {
        const char* sFormula;
        int iPos;
        bool bUnclosed;
    };
    const TCase cases[] = {
        {"(Windgeschw.*3.6", 1, true},      // would become "Ch14 3.6 *" as if balanced
        {"Windgeschw.*3.6)", 16, false},
        {"sqrt((a+b)*c", 5, true},          // the first bracket never closed
        {"(a+b))*(c", 6, false},            // the stray ")" comes first
        {"\u00C4u\u00DFen*(2", 7, true},    // characters, not bytes
        {"if(a>b,(c),d)", 0, false},
        {"", 0, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.sFormula);
        const TFormulaFault f = CheckFormulaBrackets(c.sFormula);
        EXPECT_EQ(f.iPos, c.iPos);
        // bUnclosed is compared only where there is a fault, so its value for a balanced formula
        // is left open.
        if (c.iPos) {
            EXPECT_EQ(f.bUnclosed, c.bUnclosed);
        }
        EXPECT_EQ(f.Ok(), c.iPos == 0);
    }
}
