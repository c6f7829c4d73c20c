// Infix <-> RPN conversion and the formula dialog's data.
#include "channel_tools/Rpn.h"

#include "devicedefs/Encoding.h"
#include "logger_config/KvrModel.h"

namespace velmo {

// The number returned indexes the parallel tables OperatorAssociativity, OperatorNumArgs and
// OperatorFuncType as well, so all four must keep the same order. The comparison is
// case-sensitive.
int IsOperator(std::string_view sText)
{
    for (int i = 0; i < NUM_OPERATORS; ++i)
        if (OperatorTypes[static_cast<size_t>(i)] == sText) return i;
    return -1;
}

int IsOperator2(std::string_view sText, int iPos)
{
    if (iPos < 1 || static_cast<size_t>(iPos) > sText.size()) return -1;
    const std::string_view sRest = sText.substr(static_cast<size_t>(iPos - 1));
    int iBest = -1;
    size_t uBestLen = 0;
    for (int i = 0; i < NUM_OPERATORS; ++i) {
        const std::string_view op = OperatorTypes[static_cast<size_t>(i)];
        // The longest match must win, whatever the table order: at "<=5" both "<" (6) and "<=" (7)
        // fit, and 7 is returned. Otherwise "sqrt" would be read as "sqr" followed by an operand
        // "t".
        if (sRest.substr(0, op.size()) == op && op.size() > uBestLen) {
            iBest = i;
            uBestLen = op.size();
        }
    }
    return iBest;
}

namespace {

bool IsBracketOrComma(char c) { return c == '(' || c == ')' || c == ','; }

// Length of the longest protected name that stands whole at position i of s (followed by the end, a bracket,
// a comma or an operator), 0 if none.
size_t ProtectedNameAt(const std::string& s, size_t i, const TTokenList& names)
{
    size_t uBest = 0;
    for (const auto& n : names) {
        // A name equal to an operator text is skipped, so it cannot hide that operator from the
        // tokenizer.
        if (n.empty() || n.size() <= uBest || IsOperator(n) >= 0) continue;
        if (s.compare(i, n.size(), n) != 0) continue;
        const size_t j = i + n.size();
        // What follows decides whether the name stands whole: "Temp" is accepted in "Temp*2" but
        // not in "Temp2".
        if (j == s.size() || IsBracketOrComma(s[j]) || IsOperator2(s, static_cast<int>(j) + 1) >= 0) uBest = n.size();
    }
    return uBest;
}

}  // namespace

void SeperateExpr(std::string_view sExpr, TTokenList& tokens) { SeperateExpr(sExpr, tokens, {}); }

void SeperateExpr(std::string_view sExpr, TTokenList& tokens, const TTokenList& protectedNames)
{
    tokens.clear();
    std::string s;
    // Blanks go before any matching, so a protected name containing a space could never be found;
    // InitForm puts underscores into its names for this reason.
    for (char c : sExpr)
        if (c != ' ' && c != '\r' && c != '\n') s.push_back(c);
    std::string sOperand;
    auto flush = [&]() {
        if (!sOperand.empty()) tokens.push_back(std::move(sOperand));
        // A moved-from string has no guaranteed content; clearing it makes the next operand start
        // empty.
        sOperand.clear();
    };
    size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (IsBracketOrComma(c)) {
            flush();
            tokens.emplace_back(1, c);
            ++i;
            continue;
        }
        // Names are tried only where an operand starts, and before the operators. With "Windir"
        // protected, "Windir*2" gives "Windir", "*", "2"; without it the "ir" inside would split
        // the name into "Wind" and "ir".
        if (sOperand.empty() && !protectedNames.empty()) {
            if (const size_t n = ProtectedNameAt(s, i, protectedNames); n > 0) {
                tokens.push_back(s.substr(i, n));
                i += n;
                continue;
            }
        }
        const int iOp = IsOperator2(s, static_cast<int>(i) + 1);
        if (iOp >= 0) {
            flush();
            const std::string_view op = OperatorTypes[static_cast<size_t>(iOp)];
            tokens.emplace_back(op);
            i += op.size();
            continue;
        }
        sOperand.push_back(c);
        ++i;
    }
    flush();
}

void Infix_2_RPN(std::string_view sFormula, TTokenList& rpn) { Infix_2_RPN(sFormula, rpn, {}); }

// Operands go straight to the output, while operators and "(" wait on the stack. As there is no
// precedence, "a+b*c" becomes "a b + c *", that is (a+b)*c; a written "a+(b*c)" keeps its grouping
// and gives "a b c * +".
void Infix_2_RPN(std::string_view sFormula, TTokenList& rpn, const TTokenList& protectedNames)
{
    rpn.clear();
    TTokenList tokens, stack;
    SeperateExpr(sFormula, tokens, protectedNames);
    auto topIsOperator = [&]() { return !stack.empty() && IsOperator(stack.back()) >= 0; };
    for (auto& t : tokens) {
        const int iOp = IsOperator(t);
        if (iOp >= 0) {
            // A two-sided operator ('L') first releases every operator waiting back to the nearest
            // "(", which gives the grouping from the left. A function ('R') releases nothing,
            // because its operands are still to come: in "a+sqr(b)" the "+" must stay below "sqr",
            // giving "a b sqr +".
            if (OperatorAssociativity[static_cast<size_t>(iOp)] == 'L')
                while (topIsOperator()) {
                    rpn.push_back(std::move(stack.back()));
                    stack.pop_back();
                }
            stack.push_back(t);
        } else if (t == ",") {
            // A comma completes one argument but leaves the "(" in place for the next:
            // "if(a<b,c,d)" puts out "<" at the first comma and ends as "a b < c d if".
            while (topIsOperator()) {
                rpn.push_back(std::move(stack.back()));
                stack.pop_back();
            }
        } else if (t == "(") {
            stack.push_back(t);
        } else if (t == ")") {
            // The "(" is discarded with its partner. A function name below it stays on the stack
            // until the next 'L' operator, comma, ")" or the end releases it.
            while (!stack.empty()) {
                std::string top = std::move(stack.back());
                stack.pop_back();
                if (top == "(") break;
                rpn.push_back(std::move(top));
            }
        } else {
            rpn.push_back(t);
        }
    }
    while (!stack.empty()) {
        // A "(" still open here is dropped, so the output never contains brackets;
        // CheckFormulaBrackets is what reports such a formula.
        if (stack.back() != "(") rpn.push_back(std::move(stack.back()));
        stack.pop_back();
    }
}

// Each operator replaces its operands on the stack by one bracketed text: "a b + c *" first yields
// "(a+b)", then "((a+b)*c)". The brackets carry the grouping, since Infix_2_RPN knows no
// precedence when it reads the text back.
std::string RPN_2_Infix(const TTokenList& rpn)
{
    if (rpn.empty()) return {};
    TTokenList stack;
    auto pop = [&]() {
        if (stack.empty()) return std::string();
        std::string s = std::move(stack.back());
        stack.pop_back();
        return s;
    };
    for (const auto& t : rpn) {
        const int iOp = IsOperator(t);
        if (iOp < 0) {
            stack.push_back(t);
            continue;
        }
        std::string sText;
        switch (OperatorNumArgs[static_cast<size_t>(iOp)]) {
        case 3: {
            // The last operand lies on top, so it is popped first. Separate declarators run from
            // left to right; calls to pop() inside the concatenation below would have no fixed
            // order.
            const std::string c = pop(), b = pop(), a = pop();
            sText = t + "(" + a + "," + b + "," + c + ")";
            break;
        }
        case 2: {
            const std::string b = pop(), a = pop();
            sText = OperatorFuncType[static_cast<size_t>(iOp)] == 1 ? t + "(" + a + "," + b + ")" : a + t + b;
            break;
        }
        default: sText = t + "(" + pop() + ")"; break;
        }
        stack.push_back("(" + sText + ")");
    }
    return stack.empty() ? std::string() : stack.front();
}

int ReplaceChar(std::string& s, char cOld, char cNew)
{
    int n = 0;
    for (char& c : s)
        if (c == cOld) c = cNew, ++n;
    return n;
}

// A plus sign is accepted ("Ch+5" gives 5), a minus sign is not, and "Ch" without digits gives -1.
int GetChIndex(std::string_view sText)
{
    if (sText.size() <= 2 || sText.substr(0, 2) != "Ch") return -1;
    const std::string_view sNum = sText.substr(2);
    size_t i = 0;
    if (sNum[0] == '+' || sNum[0] == '-') ++i;
    if (i >= sNum.size()) return -1;
    long long v = 0;
    for (; i < sNum.size(); ++i) {
        if (sNum[i] < '0' || sNum[i] > '9') return -1;
        v = v * 10 + (sNum[i] - '0');
        // Stopping here keeps a long run of digits from overflowing the number.
        if (v > 1000000) return -1;
    }
    if (sNum[0] == '-') return -1;
    return static_cast<int>(v);
}

std::string_view OperatorTemplate(int iOp)
{
    if (iOp < 0 || iOp >= NUM_OPERATORS || OperatorFuncType[static_cast<size_t>(iOp)] == 0) return {};
    switch (OperatorNumArgs[static_cast<size_t>(iOp)]) {
    case 3: return "( , , )";
    case 2: return "( , )";
    default: return "( )";
    }
}

// --- formula dialog --------------------------------------------------------------------------------------------

void TFormelInput::InitForm(const ChannelDesc_t* pList, int iChIndex, bool bGerman)
{
    aOperands.clear();
    aRpn.clear();
    slChNameList.clear();
    iChDescInd = iChIndex;
    if (pList) {
        for (int i = 0; i < MAX_NUM_CHANNELS; ++i) {
            const ChannelDesc_t& c = pList[i];
            if (c.uChType == enChType_NONE) continue;
            // Unused channels are skipped, so an entry's position is not its channel number: with
            // channels 0 and 3 in use, entry 1 is "Ch3". Both lists must grow together, as they
            // are matched by position.
            slChNameList.push_back("Ch" + std::to_string(i));
            std::string sName = Latin1ToUtf8(bGerman ? GetChName_ger(&c) : GetChName_eng(&c));
            ReplaceChar(sName, ' ', '_');
            // A name that is empty or reads as an operator could never be told apart: it gets its index too.
            if (sName.empty() || IsOperator(sName) >= 0 || IsStrInOperandList(sName)) sName += "_Ch" + std::to_string(i);
            // The name is unique by now: a second "Temp" on channel 3 is stored as "Temp_Ch3", so
            // Get_RPN_Formula can find the right channel from it.
            aOperands.push_back(std::move(sName));
        }
    }
    if (pList && iChIndex >= 0 && iChIndex < MAX_NUM_CHANNELS) {
        const std::string sRpn = Latin1ToUtf8(GetCh_RPN_Formula(&pList[iChIndex]));
        std::string sToken;
        for (char c : sRpn) {
            if (c != ' ') {
                sToken.push_back(c);
                continue;
            }
            // A token counts only once its space arrives, which suits Get_RPN_Formula, as it ends
            // every token with one.
            if (sToken.empty()) continue;  // doubled spaces carry no token
            const int n = GetChIndex(sToken);
            if (n >= 0) {
                // Rebuilding the reference from the number lets "Ch05" match "Ch5". A reference to
                // a channel not in the list stays as it is.
                const std::string sRef = "Ch" + std::to_string(n);
                for (size_t k = 0; k < slChNameList.size(); ++k)
                    if (slChNameList[k] == sRef) {
                        sToken = aOperands[k];
                        break;
                    }
            }
            aRpn.push_back(std::move(sToken));
            sToken.clear();
        }
        RPN_2_Formel();
    }
}

std::string TFormelInput::Get_RPN_Formula() const
{
    std::string s;
    for (const auto& line : aRpn) {
        // The reverse of InitForm's replacement: with "Temp" on channel 3, the tokens "Temp", "2",
        // "*" become "Ch3 2 * ". Numbers and other unknown texts pass unchanged.
        const int k = IsOperator(line) >= 0 ? -1 : GetStrOperandEntry(line);
        s += (k >= 0 && static_cast<size_t>(k) < slChNameList.size()) ? slChNameList[static_cast<size_t>(k)] : line;
        s.push_back(' ');
    }
    return s;
}

std::string TFormelInput::Get_RPN_Formula_Record() const { return Utf8ToLatin1(Get_RPN_Formula()); }

std::string TFormelInput::Get_Formula() const
{
    const size_t n = sFormula.find_first_of("\r\n");
    return n == std::string::npos ? sFormula : sFormula.substr(0, n);
}

void TFormelInput::RPN_2_Formel()
{
    sFormula.clear();
    std::string s = RPN_2_Infix(aRpn);
    if (!s.empty()) sFormula = std::move(s);
}

// The operand names are passed as protected, so a channel name with an operator text inside
// survives as one token.
void TFormelInput::Generate_RPN_List() { Infix_2_RPN(Get_Formula(), aRpn, aOperands); }

bool TFormelInput::IsStrInOperandList(std::string_view sName) const { return GetStrOperandEntry(sName) >= 0; }

int TFormelInput::GetStrOperandEntry(std::string_view sText) const
{
    if (sText.empty()) return -1;
    for (size_t i = 0; i < aOperands.size(); ++i)
        if (aOperands[i] == sText) return static_cast<int>(i);
    return -1;
}

void TFormelInput::InsertAtCaret(std::string_view sText, size_t uCaret)
{
    // The field is one line; a caret beyond its end appends.
    std::string sLine = Get_Formula();
    if (uCaret > sLine.size()) uCaret = sLine.size();
    sLine.insert(uCaret, sText);
    sFormula = std::move(sLine);
}

bool TFormelInput::InsertOperand(int iOperand, size_t uCaret)
{
    if (iOperand < 0 || static_cast<size_t>(iOperand) >= aOperands.size()) return false;
    InsertAtCaret(aOperands[static_cast<size_t>(iOperand)], uCaret);
    return true;
}

bool TFormelInput::InsertOperator(int iOperator, size_t uCaret)
{
    if (iOperator < 0 || iOperator >= NUM_OPERATORS) return false;
    // Function operators bring their empty argument list, such as "if( , , )", while "+" is
    // inserted alone.
    InsertAtCaret(std::string(OperatorTypes[static_cast<size_t>(iOperator)]) + std::string(OperatorTemplate(iOperator)),
                  uCaret);
    return true;
}

TFormulaFault CheckFormulaBrackets(std::string_view sFormula)
{
    std::vector<int> open;  // positions of the "(" not closed yet
    int iPos = 0;
    for (char c : sFormula) {
        // Count characters, not the continuation bytes of UTF-8.
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++iPos;
        if (c == '(') {
            open.push_back(iPos);
        } else if (c == ')') {
            if (open.empty()) return {iPos, false};
            open.pop_back();
        }
    }
    // The bottom of the stack is the earliest "(" left over: in "(a+(b)" the ")" closes position
    // 4, and position 1 is reported.
    if (!open.empty()) return {open.front(), true};
    return {};
}

}  // namespace velmo
