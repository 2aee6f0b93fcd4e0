#pragma once
// What the evaluate commands make of a selected text before the evaluator reads it, the
// values every one of their evaluators knows, and how they write a result.
#include <string>
#include <string_view>

class TssExpressionEvaluator;

namespace zelvo {

// Trimmed; a final "=" dropped (and trimmed again); line breaks removed; a "," between two
// digits outside a function's arguments read as ".".
std::u16string PrepareExpressionText(std::u16string_view text);

// Adds "Pi" and "e".
void AddStandardValues(TssExpressionEvaluator& evaluator);

// General format with 15 significant digits and the given decimal separator.
std::u16string FormatExpressionResult(long double value, char16_t decimalSeparator);

// Evaluates a selected text after PrepareExpressionText; throws EssExpressionError.
long double EvaluateSelectedText(TssExpressionEvaluator& evaluator, std::u16string_view text);

} // namespace zelvo
