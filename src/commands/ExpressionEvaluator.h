#pragma once
// An arithmetic expression evaluator: a recursive-descent parser that computes while it
// reads, in extended precision, with built-in functions, a list of named values given by
// the owner and a list of temporary values that an event supplies for one evaluation.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

// Every parse and evaluation error.
class EssExpressionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Value-list errors.
class EssBadName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EssNoSuchName : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class EssNoSuchIndex : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TssNamedValue {
public:
    TssNamedValue(std::u16string aName, long double aValue) : FName(std::move(aName)), FValue(aValue) {}
    const std::u16string& Name() const { return FName; }
    long double Value() const { return FValue; }

private:
    std::u16string FName;
    long double FValue;
};

class TssNamedValues {
public:
    using TChangeEvent = std::function<void(TssNamedValues& Sender)>;

    void Add(const std::u16string& aName, long double aValue);
    void Delete(const std::u16string& aName);
    long double GetValueByName(const std::u16string& aName) const;
    long double GetValueByIndex(int index) const;
    const TssNamedValue& GetValues(int index) const;
    int IndexOf(const std::u16string& aName) const;
    static bool IsValidName(const std::u16string& aName);
    void Clear();
    void BeginUpdate();
    void EndUpdate();
    // Copies the case rule and the items of Source; from itself nothing.
    void Assign(const TssNamedValues& Source);

    int Count() const { return static_cast<int>(FValueList.size()); }
    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value) { FCaseSensitive = value; }
    TChangeEvent OnChange;

private:
    void Changed();

    bool FCaseSensitive = false;
    int FUpdateCount = 0;
    std::vector<std::unique_ptr<TssNamedValue>> FValueList;
};

class TssExpressionEvaluator {
public:
    using TNotifyEvent = std::function<void(TssExpressionEvaluator& Sender)>;
    // Asked for a name that is no named value; clearing Undefined supplies Value.
    using TssGetValueEvent =
        std::function<void(TssExpressionEvaluator& Sender, const std::u16string& Identifier,
                           long double& Value, bool& Undefined)>;

    // Parentheses and function arguments nested deeper than this are refused, so that no
    // text can exhaust the stack.
    static constexpr int MaxNesting = 256;

    TssExpressionEvaluator();

    bool CaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool value);
    const std::u16string& Expression() const { return FExpression; }
    void SetExpression(const std::u16string& value);
    TssNamedValues& NamedValues() { return FNamedValues; }
    void SetNamedValues(const TssNamedValues& value);
    // Evaluates Expression from its start; throws EssExpressionError.
    long double Value();
    static bool IsBuiltIn(const std::u16string& FuncName);

    TNotifyEvent OnChange;
    TssGetValueEvent OnGetValue;

private:
    void NextChar();
    void SkipWhite();
    void Match(char16_t c);
    long double ParseExpression();
    long double ParseTerm();
    long double ParseFactor();
    long double ParseNumber();
    std::u16string ParseName();
    long double ParseFunction(int number);
    long double ResolveName(const std::u16string& name);

    bool FCaseSensitive = false;
    std::u16string FExpression;
    char16_t FLook = 0;
    TssNamedValues FNamedValues;
    size_t FPtr = 0;
    TssNamedValues FTempVariables;
    int FDepth = 0;
};
