/*
 * Evaluates arithmetic expressions while reading them, without building a tree, and keeps the list
 * of named values they may use. Value starts the reading, and ParseExpression, ParseTerm and
 * ParseFactor call each other down to numbers, names and parentheses, where ParseExpression is
 * entered again. They share FLook, the one character of lookahead, and each token reader leaves it
 * on the next character that is not a space or tab. Names go through ResolveName, which may end in
 * a function call. Errors are thrown as exceptions, so no partial result is returned.
 */
#include "commands/ExpressionEvaluator.h"

#include "platform/Utf8.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

namespace {

using zelvo::Utf16ToUtf8;

constexpr long double RadToDegFactor = 57.295779513082320877L;
constexpr long double DegToRadFactor = 0.017453292519943295769L;

// Entry 0 stays empty so that a function's number is its index.
constexpr std::array<std::u16string_view, 41> kFunctions = {
    u"",        u"ArcCos",   u"ArcCosD",   u"ArcCosH",   u"ArcSin", u"ArcSinD", u"ArcSinH",
    u"ArcTanH", u"Cosecant", u"CosH",      u"Cotan",     u"Log10",  u"Log2",    u"Ln",
    u"Secant",  u"SinH",     u"GradToRad", u"RadToGrad", u"Ceil",   u"Floor",   u"Abs",
    u"ArcTan",  u"ArcTanD",  u"Cos",       u"CosD",      u"Exp",    u"Frac",    u"Round",
    u"Sin",     u"SinD",     u"Sqr",       u"Sqrt",      u"Tan",    u"TanD",    u"TanH",
    u"Trunc",   u"DegToRad", u"RadToDeg",  u"Min",       u"Max",    u"Power"};
// Min, Max and Power close the table and take two arguments. ParseFunction tells them apart by
// their distance from this number, so their order matters.
constexpr int kFirstTwoArgument = 38;

char16_t AsciiLower(char16_t c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
}

bool SameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    return true;
}

// Returns 0 for an unknown name. Case is ignored here even when the evaluator is case sensitive
// about values.
int FunctionNumber(std::u16string_view name)
{
    for (size_t i = 1; i < kFunctions.size(); ++i)
        if (SameIgnoringAsciiCase(kFunctions[i], name))
            return static_cast<int>(i);
    return 0;
}

bool IsLetter(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

[[noreturn]] void Fail(const std::string& message)
{
    throw EssExpressionError(message);
}

// The arithmetic gives infinities and NaNs where it cannot give a number; the user gets a
// message instead.
long double Checked(long double value)
{
    if (std::isnan(value))
        Fail("Invalid floating point operation");
    if (std::isinf(value))
        Fail("Floating point overflow");
    return value;
}

// A value converted to an integer of a fixed width must fit in it.
long double InRange(long double value, long double low, long double high)
{
    // Written as a negated test so that a NaN, which fails every comparison, is refused as well.
    if (!(value >= low && value <= high))
        Fail("Value out of range");
    return value;
}

constexpr long double kInt32Low = static_cast<long double>(std::numeric_limits<std::int32_t>::min());
constexpr long double kInt32High = static_cast<long double>(std::numeric_limits<std::int32_t>::max());
// 2^63: the first value no 64-bit integer holds.
constexpr long double kInt64Bound = 9223372036854775808.0L;

// A logarithm has no value at 0 or below; at 0 the library answers with an infinity, which
// is no overflow but an argument outside the function's domain.
template <typename Log> long double Logarithm(Log log, long double x)
{
    if (x <= 0)
        Fail("Invalid floating point operation");
    return log(x);
}

long double OneArgument(int number, long double x)
{
    // The case numbers are positions in kFunctions, so a name inserted in the middle of the table
    // shifts every case after it. Results may be NaN or infinite at this point: ArcCos(2) gives a
    // NaN, which ParseFunction then turns into an error through Checked.
    switch (number) {
    case 1:
        return std::acos(x);
    case 2:
        return std::acos(x) * RadToDegFactor;
    case 3:
        return std::acosh(x);
    case 4:
        return std::asin(x);
    case 5:
        return std::asin(x) * RadToDegFactor;
    case 6:
        return std::asinh(x);
    case 7:
        return std::atanh(x);
    case 8:
        return 1.0L / std::sin(x);
    case 9:
        return std::cosh(x);
    case 10:
        return std::cos(x) / std::sin(x);
    case 11:
        return Logarithm([](long double v) { return std::log10(v); }, x);
    case 12:
        return Logarithm([](long double v) { return std::log2(v); }, x);
    case 13:
        return Logarithm([](long double v) { return std::log(v); }, x);
    case 14:
        return 1.0L / std::cos(x);
    case 15:
        return std::sinh(x);
    case 16:
        return x * 0.015707963267948966192L;
    case 17:
        return x * 63.661977236758134305L;
    case 18:
        // Ceil and Floor are held to 32 bits, so Ceil(3000000000) fails, while Round and Trunc
        // accept the same argument.
        return InRange(std::ceil(x), kInt32Low, kInt32High);
    case 19:
        return InRange(std::floor(x), kInt32Low, kInt32High);
    case 20:
        return std::fabs(x);
    case 21:
        return std::atan(x);
    case 22:
        return std::atan(x) * RadToDegFactor;
    case 23:
        return std::cos(x);
    case 24:
        return std::cos(x * DegToRadFactor);
    case 25:
        return std::exp(x);
    case 26:
        // The fraction keeps the sign of x: -2.75 gives -0.75.
        return x - std::trunc(x);
    // The default rounding mode rounds halves to even.
    case 27:
        // Round(2.5) gives 2 and Round(3.5) gives 4.
        return InRange(std::nearbyint(x), -kInt64Bound, kInt64Bound - 1.0L);
    case 28:
        return std::sin(x);
    case 29:
        return std::sin(x * DegToRadFactor);
    case 30:
        return x * x;
    case 31:
        return std::sqrt(x);
    case 32:
        return std::tan(x);
    case 33:
        return std::tan(x * DegToRadFactor);
    case 34:
        return std::tanh(x);
    case 35:
        return InRange(std::trunc(x), -kInt64Bound, kInt64Bound - 1.0L);
    case 36:
        return x * DegToRadFactor;
    case 37:
        return x * RadToDegFactor;
    default:
        Fail("Unknown function");
    }
}

} // namespace

// ---- TssNamedValues ----

void TssNamedValues::Changed()
{
    // Inside BeginUpdate and EndUpdate the notice is held back; the outermost EndUpdate sends it.
    if (FUpdateCount == 0 && OnChange)
        OnChange(*this);
}

void TssNamedValues::Add(const std::u16string& aName, long double aValue)
{
    // Checked before BeginUpdate, so a refused name leaves the update count balanced.
    if (!IsValidName(aName))
        throw EssBadName(Utf16ToUtf8(aName) + " is not a valid value name");
    BeginUpdate();
    // An existing name is replaced, not duplicated. The new entry goes to the end, so the indexes
    // of the entries behind the old one drop by one. The update bracket makes one notice of both
    // steps.
    const int existing = IndexOf(aName);
    if (existing >= 0)
        FValueList.erase(FValueList.begin() + existing);
    FValueList.push_back(std::make_unique<TssNamedValue>(aName, aValue));
    EndUpdate();
}

void TssNamedValues::Delete(const std::u16string& aName)
{
    const int index = IndexOf(aName);
    if (index < 0)
        throw EssNoSuchName("No value with name \"" + Utf16ToUtf8(aName) + "\"");
    FValueList.erase(FValueList.begin() + index);
    Changed();
}

long double TssNamedValues::GetValueByName(const std::u16string& aName) const
{
    const int index = IndexOf(aName);
    if (index < 0)
        throw EssNoSuchName("No value with name \"" + Utf16ToUtf8(aName) + "\"");
    return FValueList[static_cast<size_t>(index)]->Value();
}

long double TssNamedValues::GetValueByIndex(int index) const
{
    return GetValues(index).Value();
}

const TssNamedValue& TssNamedValues::GetValues(int index) const
{
    if (index < 0 || index >= Count())
        throw EssNoSuchIndex("Invalid index " + std::to_string(index));
    return *FValueList[static_cast<size_t>(index)];
}

int TssNamedValues::IndexOf(const std::u16string& aName) const
{
    for (size_t i = 0; i < FValueList.size(); ++i) {
        const std::u16string& name = FValueList[i]->Name();
        // The first hit wins, which matters when names that differ only in case were added under
        // the case-sensitive rule and the rule was then switched off.
        if (name == aName || (!FCaseSensitive && SameIgnoringAsciiCase(name, aName)))
            return static_cast<int>(i);
    }
    return -1;
}

bool TssNamedValues::IsValidName(const std::u16string& aName)
{
    for (char16_t c : aName)
        if (!IsLetter(c) && !IsDigit(c) && c != u'_')
            return false;
    return true;
}

void TssNamedValues::Clear()
{
    FValueList.clear();
    Changed();
}

void TssNamedValues::BeginUpdate()
{
    ++FUpdateCount;
}

void TssNamedValues::EndUpdate()
{
    // A call without a matching BeginUpdate is ignored, which keeps the count from going below
    // zero.
    if (FUpdateCount == 0)
        return;
    if (--FUpdateCount == 0)
        Changed();
}

void TssNamedValues::Assign(const TssNamedValues& Source)
{
    // Assigning a list to itself would otherwise clear the entries before they are copied.
    if (&Source == this)
        return;
    BeginUpdate();
    // The case rule has to be taken over before the entries: Add looks for existing names by it,
    // and with the wrong rule "a" and "A" from the source would collapse into one.
    FCaseSensitive = Source.FCaseSensitive;
    Clear();
    for (const auto& item : Source.FValueList)
        Add(item->Name(), item->Value());
    EndUpdate();
}

// ---- TssExpressionEvaluator ----

TssExpressionEvaluator::TssExpressionEvaluator()
{
    FTempVariables.SetCaseSensitive(FCaseSensitive);
}

void TssExpressionEvaluator::SetCaseSensitive(bool value)
{
    if (value == FCaseSensitive)
        return;
    FCaseSensitive = value;
    FNamedValues.SetCaseSensitive(value);
    FTempVariables.SetCaseSensitive(value);
    if (OnChange)
        OnChange(*this);
}

void TssExpressionEvaluator::SetExpression(const std::u16string& value)
{
    if (value == FExpression)
        return;
    FExpression = value;
    if (OnChange)
        OnChange(*this);
}

void TssExpressionEvaluator::SetNamedValues(const TssNamedValues& value)
{
    FNamedValues.Assign(value);
    // Assign has already given FNamedValues the source's case rule; this brings the evaluator's
    // own flag and the temporary values into line with it.
    SetCaseSensitive(FNamedValues.CaseSensitive());
}

bool TssExpressionEvaluator::IsBuiltIn(const std::u16string& FuncName)
{
    return FunctionNumber(FuncName) != 0;
}

long double TssExpressionEvaluator::Value()
{
    // Whatever happens, the temporary values live for this evaluation only.
    struct ClearTemps {
        TssNamedValues& temps;
        ~ClearTemps() { temps.Clear(); }
    } clear{FTempVariables};
    // A failed evaluation leaves the position and the depth wherever it threw, so both start
    // afresh here.
    FPtr = 0;
    FDepth = 0;
    NextChar();
    const long double result = ParseExpression();
    // FLook is 0 only at the end of the text. Anything left over, as in "2 3" or "1)", is an
    // error.
    if (FLook != 0)
        Fail("incomplete expression");
    return result;
}

void TssExpressionEvaluator::NextChar()
{
    if (FPtr < FExpression.size()) {
        FLook = FExpression[FPtr++];
        // A NUL in the text must not pass for its end: read it as a character no token has.
        if (FLook == 0)
            FLook = 0xFFFF;
    } else {
        FLook = 0;
    }
}

void TssExpressionEvaluator::SkipWhite()
{
    while (FLook == u' ' || FLook == u'\t')
        NextChar();
}

void TssExpressionEvaluator::Match(char16_t c)
{
    // Skipping blanks after the token is what lets the parsers test FLook directly for the next
    // operator.
    if (FLook != c)
        Fail("'" + Utf16ToUtf8(std::u16string(1, c)) + "' expected");
    NextChar();
    SkipWhite();
}

long double TssExpressionEvaluator::ParseExpression()
{
    // Every parenthesis and every function argument passes through here, so this one count bounds
    // the recursion. A throw skips the decrement below, which is harmless because Value resets the
    // count.
    if (++FDepth > MaxNesting)
        Fail("Expression nested too deeply");
    long double value = 0;
    // A leading sign works on a starting value of 0, so "-2^2" is 0 - 4 = -4. Signs are accepted
    // only at the start of an expression: "2*-3" fails with "Value expected", but "2*(-3)" gives
    // -6.
    if (FLook != u'+' && FLook != u'-')
        value = ParseTerm();
    while (FLook == u'+' || FLook == u'-') {
        const char16_t op = FLook;
        Match(op);
        const long double term = ParseTerm();
        value = Checked(op == u'+' ? value + term : value - term);
    }
    --FDepth;
    return value;
}

long double TssExpressionEvaluator::ParseTerm()
{
    long double value = ParseFactor();
    // The three operators share one level and run from left to right, so "2*3^2" is 36 and "2^3^2"
    // is 64.
    while (FLook == u'*' || FLook == u'/' || FLook == u'^') {
        const char16_t op = FLook;
        Match(op);
        const long double factor = ParseFactor();
        if (op == u'*') {
            value = Checked(value * factor);
        } else if (op == u'/') {
            // Tested beforehand because the division itself would give an infinity or a NaN, which
            // Checked reports with a less fitting message.
            if (factor == 0)
                Fail("Division by zero");
            value = Checked(value / factor);
        } else {
            // A negative base with a fractional exponent, as in (-8)^0.5, gives a NaN and ends in
            // Checked.
            value = Checked(std::pow(value, factor));
        }
    }
    return value;
}

long double TssExpressionEvaluator::ParseFactor()
{
    if (FLook == u'(') {
        Match(u'(');
        const long double value = ParseExpression();
        Match(u')');
        return value;
    }
    if (IsLetter(FLook))
        return ResolveName(ParseName());
    return ParseNumber();
}

long double TssExpressionEvaluator::ParseNumber()
{
    // This is also where an empty expression or a missing operand ends up. A number has to begin
    // with a digit, so ".5" is refused.
    if (!IsDigit(FLook))
        Fail("Value expected");
    long double value = 0;
    while (IsDigit(FLook)) {
        // Checking at each digit reports an endless row of digits as an overflow instead of
        // carrying an infinity along.
        value = Checked(value * 10 + (FLook - u'0'));
        NextChar();
    }
    if (FLook == u'.') {
        Match(u'.');
        long double divisor = 1;
        // For "0.25" the divisor is 10 and then 100, adding 0.2 and 0.05. With no digit after the
        // point the value stays whole, so "1." is 1.
        while (IsDigit(FLook)) {
            divisor *= 10;
            value += (FLook - u'0') / divisor;
            NextChar();
        }
    }
    SkipWhite();
    return value;
}

std::u16string TssExpressionEvaluator::ParseName()
{
    if (!IsLetter(FLook))
        Fail("Name expected");
    std::u16string name;
    // Digits may follow the first letter, which names such as Log10 and Log2 need.
    while (IsLetter(FLook) || IsDigit(FLook)) {
        name += FLook;
        NextChar();
    }
    SkipWhite();
    return name;
}

long double TssExpressionEvaluator::ResolveName(const std::u16string& name)
{
    // The order decides who wins: named values, then values already fetched in this evaluation,
    // then the handler, then the built-in functions. A named value called Sin therefore hides the
    // function, and "Sin(1)" fails at the parenthesis as an incomplete expression.
    const int named = FNamedValues.IndexOf(name);
    if (named >= 0)
        return FNamedValues.GetValueByIndex(named);
    if (OnGetValue) {
        const int temp = FTempVariables.IndexOf(name);
        if (temp >= 0)
            return FTempVariables.GetValueByIndex(temp);
        long double value = 0;
        // Starts as true, so a handler that does not know the name can simply return, and the
        // search goes on to the functions.
        bool undefined = true;
        try {
            OnGetValue(*this, name, value, undefined);
        } catch (const EssExpressionError&) {
            // The evaluator's own errors pass unchanged; other standard exceptions from the
            // handler are turned into one, so the caller sees a single kind.
            throw;
        } catch (const std::exception& e) {
            Fail(e.what());
        }
        if (!undefined) {
            // Kept so that a name used several times asks the handler once per evaluation and has
            // the same value throughout.
            FTempVariables.Add(name, value);
            return value;
        }
    }
    const int number = FunctionNumber(name);
    if (number != 0)
        return ParseFunction(number);
    Fail("Undefined identifier \"" + Utf16ToUtf8(name) + "\"");
}

long double TssExpressionEvaluator::ParseFunction(int number)
{
    Match(u'(');
    // An argument is a full expression, so it may start with a sign or contain further calls.
    const long double a = ParseExpression();
    long double result = 0;
    if (number >= kFirstTwoArgument) {
        Match(u',');
        const long double b = ParseExpression();
        if (number == kFirstTwoArgument)
            result = b >= a ? a : b;
        else if (number == kFirstTwoArgument + 1)
            result = b <= a ? a : b;
        else
            result = std::pow(a, b);
    } else {
        result = OneArgument(number, a);
    }
    // The parenthesis is matched before the result is checked, so "Sqrt(-1" reports the missing
    // ')' and not the invalid operation.
    Match(u')');
    return Checked(result);
}
