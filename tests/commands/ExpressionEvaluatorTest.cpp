/*
 * Checks the expression evaluator, its table of named values, and the helpers that turn selected
 * text into an expression and a result back into text. An expression is set first and worked out
 * only when Value is called, which either returns a long double or throws an error whose wording
 * is compared exactly. Names that are not in the table can be answered by the OnGetValue handler
 * during that call. The last tests join the parts: text is prepared, evaluated with the standard
 * values and formatted with a chosen decimal separator.
 */
#include "commands/ExpressionEvaluator.h"
#include "commands/ExpressionText.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <stdexcept>

#include <string>
#include <vector>

namespace {

// A new evaluator for each call means that no named values, handler or case setting can influence
// the result.
long double Evaluate(const std::u16string& text)
{
    TssExpressionEvaluator evaluator;
    evaluator.SetExpression(text);
    return evaluator.Value();
}

// SetExpression stands outside the try block, so an error is expected from Value alone. Only
// EssExpressionError is turned into text; another exception type escapes and fails the test.
std::string ErrorOf(TssExpressionEvaluator& evaluator, const std::u16string& text)
{
    evaluator.SetExpression(text);
    try {
        evaluator.Value();
    } catch (const EssExpressionError& e) {
        return e.what();
    }
    // The marker differs from the expected messages, so an evaluation that wrongly succeeds shows
    // up as a plain text mismatch.
    return "(no error)";
}

std::string ErrorOf(const std::u16string& text)
{
    TssExpressionEvaluator evaluator;
    return ErrorOf(evaluator, text);
}

TEST(ExpressionEvaluatorTest, GrammarValues)
{
    struct Case {
        std::u16string text;
        long double value;
    };
    // The power operator has the same rank as * and / and is worked from left to right: 8/2^2 is
    // (8/2)^2 = 16, 2*3^2 is 6^2 = 36 and 2^3^2 is 8^2 = 64. A leading sign applies to the whole
    // term after it, so -2^2 is -(2^2) = -4.
    const std::vector<Case> cases = {
        {u"3+4*2", 11},         {u"(3+4)*2", 14}, {u"8/2^2", 16},      {u"2*3^2", 36},    {u"2^3^2", 64},
        {u"-2^2", -4},          {u"-3", -3},      {u"+3", 3},          {u"2 + 2 ", 4},    {u"5.", 5},
        {u"1.25", 1.25L},       {u"(-3)*2", -6},  {u"2*(3+4)^2", 196}, {u"10-2-3", 5},    {u"12/3/2", 2},
        {u"2*(-3)", -6},        {u"( 1 )", 1},    {u"7", 7},           {u"Max(1,-2)", 1}, {u"Min(1, -2)", -2},
        {u"Power(2,10)", 1024}, {u"sqrt(16)", 4}, {u"SQRT(16)", 4},    {u"Sin (0)", 0},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(static_cast<double>(Evaluate(c.text)), static_cast<double>(c.value))
            << std::string(c.text.begin(), c.text.end());
}

TEST(ExpressionEvaluatorTest, GrammarErrorsWordForWord)
{
    struct Case {
        std::u16string text;
        std::string message;
    };
    // A sign is not accepted after an operator or another sign, a number needs a digit before its
    // point, and white space may not open the text. What remains after a complete expression gives
    // "incomplete expression"; that covers 1e3, as exponents are not read, and the embedded NUL,
    // which does not end the text.
    const std::vector<Case> cases = {
        {u"2*-3", "Value expected"},
        {u"--3", "Value expected"},
        {u" 2+2", "Value expected"},
        {u"\t2", "Value expected"},
        {u".5", "Value expected"},
        {u"", "Value expected"},
        {u"2+", "Value expected"},
        {u"2 3", "incomplete expression"},
        {u"1e3", "incomplete expression"},
        {u"2)", "incomplete expression"},
        {u"(1", "')' expected"},
        {u"Sin 1", "'(' expected"},
        {u"Max(1 2)", "',' expected"},
        {u"Max(1)", "',' expected"},
        {u"Sin(1,2)", "')' expected"},
        {u"q", "Undefined identifier \"q\""},
        {u"2*q1+1", "Undefined identifier \"q1\""},
        {u"1/0", "Division by zero"},
        {u"Sqrt(-1)", "Invalid floating point operation"},
        {u"Ln(0)", "Invalid floating point operation"},
        {u"Ln(-1)", "Invalid floating point operation"},
        {u"Log10(0)", "Invalid floating point operation"},
        {u"Log2(0)", "Invalid floating point operation"},
        {u"Exp(100000)", "Floating point overflow"},
        {u"2\u00e9", "incomplete expression"},
        {std::u16string{u'2', u'\0', u'3'}, "incomplete expression"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ErrorOf(c.text), c.message) << std::string(c.text.begin(), c.text.end());
}

TEST(ExpressionEvaluatorTest, FunctionsOfOneArgument)
{
    struct Case {
        std::u16string text;
        long double value;
    };
    const long double pi = 3.1415926535897932385L;
    // Halves are rounded to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. Trunc cuts towards
    // zero while Floor goes down, and Frac keeps the sign of its argument. Negative arguments
    // appear both as Abs(-2) and in the bracketed form -(2.7).
    const std::vector<Case> cases = {
        {u"ArcCos(1)", 0},
        {u"ArcCosD(0)", 90},
        {u"ArcCosH(1)", 0},
        {u"ArcSin(0)", 0},
        {u"ArcSinD(1)", 90},
        {u"ArcSinH(0)", 0},
        {u"ArcTanH(0)", 0},
        {u"Cosecant(Pi/2)", 1},
        {u"CosH(0)", 1},
        {u"Cotan(Pi/4)", 1},
        {u"Log10(1000)", 3},
        {u"Log2(8)", 3},
        {u"Ln(1)", 0},
        {u"Secant(0)", 1},
        {u"SinH(0)", 0},
        {u"GradToRad(100)", pi / 2},
        {u"RadToGrad(Pi)", 200},
        {u"Ceil(1.2)", 2},
        {u"Ceil(-1.2)", -1},
        {u"Floor(1.8)", 1},
        {u"Floor(-1.2)", -2},
        {u"Abs(-2)", 2},
        {u"ArcTan(0)", 0},
        {u"ArcTanD(1)", 45},
        {u"Cos(0)", 1},
        {u"CosD(60)", 0.5L},
        {u"Exp(0)", 1},
        {u"Frac(2.75)", 0.75L},
        {u"Frac(-(2.75))", -0.75L},
        {u"Round(2.5)", 2},
        {u"Round(3.5)", 4},
        {u"Round(-(2.5))", -2},
        {u"Sin(0)", 0},
        {u"SinD(30)", 0.5L},
        {u"Sqr(3)", 9},
        {u"Sqrt(2)^2", 2},
        {u"Tan(0)", 0},
        {u"TanD(45)", 1},
        {u"TanH(0)", 0},
        {u"Trunc(-(2.7))", -2},
        {u"DegToRad(180)", pi},
        {u"RadToDeg(Pi)", 180},
    };
    TssExpressionEvaluator evaluator;
    // Pi is no built-in name, as the check further down confirms, so it has to be supplied before
    // the loop.
    evaluator.NamedValues().Add(u"Pi", pi);
    for (const Case& c : cases) {
        evaluator.SetExpression(c.text);
        // Results that pass through pi are not exact, hence an absolute tolerance instead of
        // equality.
        EXPECT_NEAR(static_cast<double>(evaluator.Value()), static_cast<double>(c.value), 1e-12)
            << std::string(c.text.begin(), c.text.end());
    }
    // The look-up ignores case but wants the whole name: Log10 is known and Log is not.
    for (const char16_t* name : {u"sin", u"POWER", u"Log10", u"ArcCosD"})
        EXPECT_TRUE(TssExpressionEvaluator::IsBuiltIn(name));
    for (const char16_t* name : {u"", u"Pi", u"Sine", u"Log"})
        EXPECT_FALSE(TssExpressionEvaluator::IsBuiltIn(name));
}

// Min and Max hand back the first argument when the two are equal; -0 tells which one.
TEST(ExpressionEvaluatorTest, MinAndMaxKeepTheFirstOfEqualArguments)
{
    // Round(-(0.4)) gives -0, which compares equal to 0, so only the sign bit shows which argument
    // came back.
    EXPECT_TRUE(std::signbit(Evaluate(u"Min(Round(-(0.4)),0)")));
    EXPECT_FALSE(std::signbit(Evaluate(u"Min(0,Round(-(0.4)))")));
    EXPECT_TRUE(std::signbit(Evaluate(u"Max(Round(-(0.4)),0)")));
}

TEST(ExpressionEvaluatorTest, IntegerConversionsOutOfRangeAreErrors)
{
    // Ceil and Floor are limited to 32 bits, and these two values lie one step past either end.
    // Round and Trunc are tried with 10^19, which is beyond the signed 64-bit range of about 9.22
    // * 10^18.
    for (const char16_t* text :
         {u"Ceil(2147483648)", u"Floor(-2147483649)", u"Round(10^19)", u"Trunc(-(10^19))"})
        EXPECT_EQ(ErrorOf(text), "Value out of range")
            << std::string(text, text + std::char_traits<char16_t>::length(text));
    // The two limits themselves are still accepted.
    EXPECT_EQ(Evaluate(u"Ceil(2147483647)"), 2147483647.0L);
    EXPECT_EQ(Evaluate(u"Floor(-2147483648)"), -2147483648.0L);
}

TEST(ExpressionEvaluatorTest, DeepNestingIsRefusedWithoutExhaustingTheStack)
{
    const int limit = TssExpressionEvaluator::MaxNesting;
    // One level below the limit must work and one above must fail; the behaviour at exactly
    // MaxNesting is left open here.
    EXPECT_EQ(Evaluate(std::u16string(limit - 1, u'(') + u"1" + std::u16string(limit - 1, u')')), 1);
    EXPECT_EQ(ErrorOf(std::u16string(limit + 1, u'(') + u"1" + std::u16string(limit + 1, u')')),
              "Expression nested too deeply");
    // No operand and no closing bracket ever follow, so the depth has to be checked on the way
    // down, before either could be missed.
    EXPECT_EQ(ErrorOf(std::u16string(1000000, u'(')), "Expression nested too deeply");
    // Function calls use up nesting levels just as plain brackets do.
    std::u16string functions;
    for (int i = 0; i < 100000; ++i)
        functions += u"Abs(";
    EXPECT_EQ(ErrorOf(functions), "Expression nested too deeply");
}

TEST(ExpressionEvaluatorTest, NamedValuesAndCase)
{
    TssExpressionEvaluator evaluator;
    evaluator.NamedValues().Add(u"X", 3);
    // Names are matched without regard to case by default, so x finds the value added as X.
    evaluator.SetExpression(u"x*2");
    EXPECT_EQ(evaluator.Value(), 6);
    // The setting made on the evaluator must reach its table of named values as well.
    evaluator.SetCaseSensitive(true);
    EXPECT_TRUE(evaluator.NamedValues().CaseSensitive());
    EXPECT_EQ(ErrorOf(evaluator, u"x*2"), "Undefined identifier \"x\"");
    evaluator.SetExpression(u"X*2");
    EXPECT_EQ(evaluator.Value(), 6);
}

TEST(ExpressionEvaluatorTest, AskedValuesLiveForOneEvaluation)
{
    TssExpressionEvaluator evaluator;
    std::vector<std::u16string> asked;
    evaluator.OnGetValue = [&](TssExpressionEvaluator&, const std::u16string& name, long double& value,
                               bool& undefined) {
        asked.push_back(name);
        // Returning without touching the last two arguments leaves the name undefined; an answer
        // has to set the value and clear the flag.
        if (TssExpressionEvaluator::IsBuiltIn(name) || name == u"q")
            return;
        value = 5;
        undefined = false;
    };
    evaluator.SetExpression(u"x*x+X");
    // 5*5+5 gives 30 with a single question: the second x and the X, equal when case is ignored,
    // reuse the first answer.
    EXPECT_EQ(evaluator.Value(), 30);
    EXPECT_EQ(asked, std::vector<std::u16string>{u"x"});
    EXPECT_EQ(evaluator.Value(), 30);
    // The second evaluation asks for x again, so an answer does not outlive the call to Value that
    // needed it.
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"x", u"x"}));
    // Built-in names are asked first and left undefined; an unanswered name stays an error.
    asked.clear();
    evaluator.SetExpression(u"Sqrt(x)");
    EXPECT_NEAR(static_cast<double>(evaluator.Value()), 2.2360679774997896, 1e-15);
    EXPECT_EQ(asked, (std::vector<std::u16string>{u"Sqrt", u"x"}));
    // Here x is answered and q is not, so the message must name q.
    EXPECT_EQ(ErrorOf(evaluator, u"x+q"), "Undefined identifier \"q\"");
    // A named value is never asked for.
    asked.clear();
    evaluator.NamedValues().Add(u"x", 1);
    evaluator.SetExpression(u"x");
    EXPECT_EQ(evaluator.Value(), 1);
    EXPECT_TRUE(asked.empty());
}

TEST(ExpressionEvaluatorTest, AHandlerThatThrowsFailsTheEvaluation)
{
    TssExpressionEvaluator evaluator;
    // ErrorOf catches only the evaluator's own error type, so the test passes only if this
    // runtime_error is converted with its text kept.
    evaluator.OnGetValue = [](TssExpressionEvaluator&, const std::u16string&, long double&, bool&) {
        throw std::runtime_error("no answer");
    };
    EXPECT_EQ(ErrorOf(evaluator, u"x"), "no answer");
}

TEST(ExpressionEvaluatorTest, ChangeEventsOfTheEvaluator)
{
    TssExpressionEvaluator evaluator;
    int changes = 0;
    evaluator.OnChange = [&](TssExpressionEvaluator&) { ++changes; };
    // Two of these four calls count as changes: the first text and the switch to true. Setting the
    // same text again, or false when it is already false, must not signal.
    evaluator.SetExpression(u"1");
    evaluator.SetExpression(u"1");
    evaluator.SetCaseSensitive(false);
    evaluator.SetCaseSensitive(true);
    EXPECT_EQ(changes, 2);
    TssNamedValues given;
    given.Add(u"a", 1);
    evaluator.SetNamedValues(given);
    // The assigned table ignores case, and its setting replaces the true that was set on the
    // evaluator above.
    EXPECT_FALSE(evaluator.CaseSensitive());
    EXPECT_EQ(evaluator.NamedValues().Count(), 1);
}

// The error type must be named at the call, as nothing in the arguments lets it be deduced. An
// exception that is not an E escapes and fails the test.
template <class E> std::string Raised(const std::function<void()>& action)
{
    try {
        action();
    } catch (const E& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(NamedValuesTest, ErrorsWordForWord)
{
    TssNamedValues values;
    EXPECT_EQ(Raised<EssBadName>([&] { values.Add(u"a b", 1); }), "a b is not a valid value name");
    EXPECT_EQ(Raised<EssNoSuchName>([&] { values.Delete(u"q"); }), "No value with name \"q\"");
    EXPECT_EQ(Raised<EssNoSuchName>([&] { values.GetValueByName(u"q"); }), "No value with name \"q\"");
    EXPECT_EQ(Raised<EssNoSuchIndex>([&] { values.GetValues(5); }), "Invalid index 5");
    EXPECT_EQ(Raised<EssNoSuchIndex>([&] { values.GetValues(-1); }), "Invalid index -1");
    // The refused name must not have left an entry behind.
    EXPECT_EQ(values.Count(), 0);
}

TEST(NamedValuesTest, NamesAndLookUp)
{
    // An empty name and one starting with a digit are valid. Only ASCII letters, digits and the
    // underscore pass in these samples; the accented letter does not.
    for (const char16_t* name : {u"", u"_", u"1a", u"abc_9"})
        EXPECT_TRUE(TssNamedValues::IsValidName(name));
    for (const char16_t* name : {u"a b", u"a-b", u"\u00e9"})
        EXPECT_FALSE(TssNamedValues::IsValidName(name));
    TssNamedValues values;
    values.Add(u"a", 1);
    values.Add(u"B", 2);
    values.Add(u"A", 3); // replaces "a", goes to the end
    EXPECT_EQ(values.Count(), 2);
    // The order is now B, A, because the replaced entry gave up its place at the front.
    EXPECT_EQ(values.GetValues(1).Name(), u"A");
    EXPECT_EQ(values.GetValueByName(u"b"), 2);
    EXPECT_EQ(values.IndexOf(u"a"), 1);
    values.SetCaseSensitive(true);
    // The entry is spelled A since the replacement, so an exact search for a finds nothing.
    EXPECT_EQ(values.IndexOf(u"a"), -1);
    EXPECT_EQ(values.IndexOf(u"B"), 0);
    values.Delete(u"B");
    // Deleting B moves the remaining entry down to index 0.
    EXPECT_EQ(values.GetValueByIndex(0), 3);
    values.Clear();
    EXPECT_EQ(values.Count(), 0);
}

TEST(NamedValuesTest, ChangesAreSignalledOutsideUpdateBrackets)
{
    TssNamedValues values;
    int changes = 0;
    values.OnChange = [&](TssNamedValues&) { ++changes; };
    values.Add(u"a", 1);
    EXPECT_EQ(changes, 1);
    values.BeginUpdate();
    // Brackets nest. The add and the delete inside them are reported by one signal, sent when the
    // outer bracket closes and not the inner one.
    values.BeginUpdate();
    values.Add(u"b", 2);
    values.Delete(u"a");
    values.EndUpdate();
    EXPECT_EQ(changes, 1);
    values.EndUpdate();
    EXPECT_EQ(changes, 2);
    values.EndUpdate(); // never below zero
    values.Clear();
    // If the surplus EndUpdate had pushed the counter below zero or sent a signal of its own, the
    // count would not be exactly 3 here.
    EXPECT_EQ(changes, 3);

    TssNamedValues other;
    other.SetCaseSensitive(true);
    other.Add(u"x", 7);
    // The entries and the case setting arrive together as one change, and the handler of the
    // receiving table stays in place.
    values.Assign(other);
    EXPECT_EQ(changes, 4);
    EXPECT_TRUE(values.CaseSensitive());
    EXPECT_EQ(values.Count(), 1);
    // Assigning a table to itself must neither signal nor empty it first.
    values.Assign(values);
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(values.GetValueByName(u"x"), 7);
}

TEST(ExpressionTextTest, PreparingTheSelectedText)
{
    struct Case {
        std::u16string text, prepared;
    };
    // One closing equals sign is dropped, so "2+3==" keeps one. In "Max((1),Min(2,3))*1,5" the
    // first two commas lie inside the brackets of a function and stay, while the last stands
    // between digits outside them and becomes a point. The 2 before a bracket is not a name, so
    // "2(1,5)" is converted, but x2 is one and its comma remains.
    const std::vector<Case> cases = {
        {u"  2+3 = ", u"2+3"},
        {u"2+3==", u"2+3="},
        {u"1,5*2", u"1.5*2"},
        {u"1+\r\n2", u"1+2"},
        {u"\r\n", u""},
        {u"2 =\t", u"2"},
        {u"Max(1,2)", u"Max(1,2)"},
        // Only a comma between digits outside a function's arguments is a decimal comma.
        {u"Min(3,4)", u"Min(3,4)"},
        {u"Power (2,10)", u"Power (2,10)"},
        {u"(1,5+1)*2", u"(1.5+1)*2"},
        {u"Max(1,5)+2,5", u"Max(1,5)+2.5"},
        {u"Max((1),Min(2,3))*1,5", u"Max((1),Min(2,3))*1.5"},
        {u"1,,2", u"1,,2"},
        {u",5", u",5"},
        {u"x2(1,5)", u"x2(1,5)"},
        {u"2(1,5)", u"2(1.5)"},
        {u"1,5)", u"1.5)"},
        {u"Min(1,2\r\n,3)", u"Min(1,2,3)"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::PrepareExpressionText(c.text), c.prepared);
}

TEST(ExpressionTextTest, FormattingResults)
{
    struct Case {
        long double value;
        char16_t separator;
        std::u16string text;
    };
    // Results carry at most 15 significant digits, which hides the rounding noise of 0.1 + 0.2 and
    // moves an 18-digit number to exponent form. Negative zero loses its sign.
    const std::vector<Case> cases = {
        {5, u'.', u"5"},
        {2.5L, u',', u"2,5"},
        {1.0L / 3, u'.', u"0.333333333333333"},
        {98, u'.', u"98"},
        {-0.0L, u'.', u"0"},
        {1e20L, u'.', u"1e+20"},
        {0.1L + 0.2L, u'.', u"0.3"},
        {123456789012345678.0L, u'.', u"1.23456789012346e+17"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zelvo::FormatExpressionResult(c.value, c.separator), c.text);
}

TEST(ExpressionTextTest, StandardValuesAndSelectedText)
{
    TssExpressionEvaluator evaluator;
    zelvo::AddStandardValues(evaluator);
    EXPECT_EQ(zelvo::FormatExpressionResult(zelvo::EvaluateSelectedText(evaluator, u"PI*2="), u'.'),
              u"6.28318530717959");
    EXPECT_EQ(zelvo::FormatExpressionResult(zelvo::EvaluateSelectedText(evaluator, u"Ln(E)"), u'.'), u"1");
    // The separator affects only the output. The comma in the input is read as a decimal comma
    // whichever one is passed.
    EXPECT_EQ(zelvo::FormatExpressionResult(zelvo::EvaluateSelectedText(evaluator, u"1,25*2"), u','), u"2,5");
    // The functions of two arguments are within reach of a selected text.
    const struct {
        std::u16string text, result;
    } twoArguments[] = {
        {u"Min(3,4)", u"3"}, {u"Power(2,10)", u"1024"},  {u"Max(1,5)", u"5"},
        {u"1,5*2", u"3"},    {u"Max(1,5)*1,5=", u"7.5"},
    };
    // In the last row the comma of Max separates its arguments and the second is a decimal comma:
    // 5 * 1.5 = 7.5.
    for (const auto& c : twoArguments)
        EXPECT_EQ(zelvo::FormatExpressionResult(zelvo::EvaluateSelectedText(evaluator, c.text), u'.'),
                  c.result)
            << std::string(c.text.begin(), c.text.end());
}

} // namespace
