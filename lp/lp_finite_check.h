#ifndef TARVEN_LP_LP_FINITE_CHECK_H
#define TARVEN_LP_LP_FINITE_CHECK_H

#include <string>

#include "foundation/name_table.h"
#include "lp/lpbase.h"

namespace tarven
{

/// The first value of `lp` that reaches the infinity 1e100 in absolute value
/// (or is no number) where only a finite value has a meaning: an objective
/// coefficient, a matrix entry, a left side at +infinity or a right side at
/// -infinity (an equality, a range or a one-sided row whose side lies at the
/// infinity it is bounded by), likewise a lower bound at +infinity or an
/// upper bound at -infinity. Answers an empty text when every value makes
/// sense, else a sentence naming the row or column (by the tables when they
/// hold the name, else by number) and the value. Columns come first, then
/// rows.
template <class R>
std::string describeValueBeyondInfinity(const TvnLPBase<R>& lp, const NameTable* rowNames = nullptr,
                                        const NameTable* colNames = nullptr);

} // namespace tarven

#endif
