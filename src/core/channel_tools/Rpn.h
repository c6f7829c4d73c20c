// Formula conversion between the written form with brackets and the logger's RPN text, and the data side of the
// formula dialog (operand names for the channels, channel references in and out). Owned by the channel tools.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace velmo {

struct ChannelDesc_t;

using TTokenList = std::vector<std::string>;

// The formula operators: text, associativity, operand count, and 1 for the function form "op(a,b)".
inline constexpr int NUM_OPERATORS = 23;
inline constexpr std::array<std::string_view, NUM_OPERATORS> OperatorTypes = {
    "+",  "-",   "*",   "/",   "==",  "!=", "<",  "<=",  ">",   ">=",       "sqr", "sqrt",
    "sin", "cos", "tan", "if", "ir",  "or", "sw1", "sw2", "dewpoint", "ln",  "log"};
inline constexpr std::array<char, NUM_OPERATORS> OperatorAssociativity = {
    'L', 'L', 'L', 'L', 'L', 'L', 'L', 'L', 'L', 'L', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R', 'R'};
inline constexpr std::array<int, NUM_OPERATORS> OperatorNumArgs = {2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 1, 1,
                                                                   1, 1, 1, 3, 3, 3, 1, 1, 2, 1, 1};
inline constexpr std::array<int, NUM_OPERATORS> OperatorFuncType = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1,
                                                                    1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Operator number 0..22 whose text equals the whole text, else -1.
int IsOperator(std::string_view sText);
// Number of the (longest) operator whose text starts at the 1-based position, else -1.
int IsOperator2(std::string_view sText, int iPos);

// Tokens of an expression: brackets, commas and operators are tokens of their own, everything else is operand
// text; spaces, CR and LF are removed first. Names in protectedNames (operand names that would otherwise be split
// at an operator text inside them) are taken whole where they stand as a complete operand.
void SeperateExpr(std::string_view sExpr, TTokenList& tokens);
void SeperateExpr(std::string_view sExpr, TTokenList& tokens, const TTokenList& protectedNames);

// Infix -> RPN tokens (no precedence levels: two-operand operators group from the left, brackets decide).
void Infix_2_RPN(std::string_view sFormula, TTokenList& rpn);
void Infix_2_RPN(std::string_view sFormula, TTokenList& rpn, const TTokenList& protectedNames);
// RPN tokens -> fully bracketed infix; an operator short of operands gets empty ones, so the text shows where.
std::string RPN_2_Infix(const TTokenList& rpn);

// Where the brackets of a written formula do not pair up. iPos 0: they do; else the 1-based character position
// (as the user counts, not bytes) of the first ")" without an open "(" before it (bUnclosed false), or of the
// first "(" that is never closed (bUnclosed true). The RPN of such a formula would compute something else.
struct TFormulaFault {
    int iPos = 0;
    bool bUnclosed = false;
    bool Ok() const { return iPos == 0; }
};
TFormulaFault CheckFormulaBrackets(std::string_view sFormula);

// Replaces every cOld by cNew in place; returns how many were replaced.
int ReplaceChar(std::string& s, char cOld, char cNew);
// N of a channel reference "ChN", else -1.
int GetChIndex(std::string_view sText);

// Template inserted after an operator's text by the formula dialog: "( )", "( , , )", "( , )" or nothing.
std::string_view OperatorTemplate(int iOperator);

// The formula dialog without its window. Texts here are UTF-8 (display side); the channel records are
// ISO 8859-1 and are converted on the way in and out.
class TFormelInput {
public:
    // Prepares the dialog for channel iChIndex of a list of MAX_NUM_CHANNELS (pList may be null).
    void InitForm(const ChannelDesc_t* pList, int iChIndex, bool bGerman);

    // RPN text with channel references, each token followed by one space ("" for an empty list).
    std::string Get_RPN_Formula() const;
    // The same as ISO 8859-1 bytes for the channel record (at most RPN_FORMULA_MAX_LEN are kept there).
    std::string Get_RPN_Formula_Record() const;
    // Infix text: the first line of the formula field.
    std::string Get_Formula() const;

    void RPN_2_Formel();       // formula field := infix of the RPN list
    void Generate_RPN_List();  // RPN list := RPN of the formula field ("Ok" does this before closing)

    bool IsStrInOperandList(std::string_view sName) const;
    int GetStrOperandEntry(std::string_view sText) const;

    // Inserting at the caret (byte position in the formula field); return false when nothing is selected.
    bool InsertOperand(int iOperand, size_t uCaret);
    bool InsertOperator(int iOperator, size_t uCaret);

    void SetFormulaText(std::string s) { sFormula = std::move(s); }
    const std::string& FormulaText() const { return sFormula; }
    const TTokenList& OperandList() const { return aOperands; }
    const TTokenList& ChNameList() const { return slChNameList; }
    const TTokenList& RpnList() const { return aRpn; }

    int iChDescInd = -1;

private:
    void InsertAtCaret(std::string_view sText, size_t uCaret);

    TTokenList slChNameList;  // entry i: "ChN" of operand i
    TTokenList aOperands;
    TTokenList aRpn;
    std::string sFormula;
};

}  // namespace velmo
