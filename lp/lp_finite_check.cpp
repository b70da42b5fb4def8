// The check that an LP holds no value at the infinity where a number is
// needed: such a value would turn every product it enters into an infinity
// or a nan, and the simplex would run on without an answer.

#include "lp/lp_finite_check.h"

#include <cmath>
#include <sstream>

#include "foundation/messages.h"
#include "foundation/rational.h"
#include "lp/lp_file_numbers.h"

namespace tarven
{

namespace
{

/// A value that is a number of size below the infinity (a nan is none).
bool finiteValue(double v)
{
   return v > -infinity && v < infinity;
}

/// The same for an exact value. The conversion rounds toward zero, and the
/// text "1e100" read exactly lies just below the double 1e100: a value whose
/// conversion is the double next to the infinity counts as reaching it, as
/// it does when the same text is read as a double.
bool finiteValue(const Rational& v)
{
   const double size = std::fabs(lpfile::toDouble(v));
   return size < std::nextafter(infinity, 0.0);
}

/// A value at +infinity, or no number; a left side or lower bound there
/// (a right side or upper bound at -infinity) leaves no finite value.
template <class R>
bool atPlusInfinity(const R& v)
{
   return !finiteValue(v) && !(v < R(0));
}

/// "row 'c1'" or "row 3".
std::string itemName(const char* kind, int n, const NameTable* names)
{
   std::ostringstream text;
   text << kind << " ";
   if(names != nullptr && n < names->num())
      text << "'" << names->name(n) << "'";
   else
      text << n;
   return text.str();
}

} // namespace

template <class R>
std::string describeValueBeyondInfinity(const TvnLPBase<R>& lp, const NameTable* rowNames,
                                        const NameTable* colNames)
{
   std::ostringstream text;
   for(int j = 0; j < lp.columnCount(); ++j)
   {
      // The name only for a message: built for every column, it would cost
      // more than the check.
      const auto column = [&]() { return itemName("column", j, colNames); };
      const R objective = lp.objective(j);
      if(!finiteValue(objective))
      {
         text << "The objective coefficient " << lpfile::toDouble(objective) << " of " << column()
              << " reaches the infinity " << infinity << ".";
         return text.str();
      }
      const SparseVector<R>& entries = lp.columnVector(j);
      for(int k = 0; k < entries.size(); ++k)
      {
         if(!finiteValue(entries.value(k)))
         {
            text << "The coefficient " << lpfile::toDouble(entries.value(k)) << " of " << column() << " in "
                 << itemName("row", entries.index(k), rowNames) << " reaches the infinity "
                 << infinity << ".";
            return text.str();
         }
      }
      const R lower = lp.lowerBound(j);
      const R upper = lp.upperBound(j);
      if(atPlusInfinity(lower) || atPlusInfinity(-upper))
      {
         text << "The bounds [" << lpfile::toDouble(lower) << ", " << lpfile::toDouble(upper)
              << "] of " << column()
              << " leave no finite value.";
         return text.str();
      }
   }
   for(int i = 0; i < lp.rowCount(); ++i)
   {
      const R lhs = lp.leftSide(i);
      const R rhs = lp.rightSide(i);
      if(atPlusInfinity(lhs) || atPlusInfinity(-rhs))
      {
         text << "The sides [" << lpfile::toDouble(lhs) << ", " << lpfile::toDouble(rhs) << "] of "
              << itemName("row", i, rowNames)
              << " leave no finite activity.";
         return text.str();
      }
   }
   return std::string();
}

template std::string describeValueBeyondInfinity(const TvnLPBase<double>&, const NameTable*,
                                                 const NameTable*);
template std::string describeValueBeyondInfinity(const TvnLPBase<Rational>&, const NameTable*,
                                                 const NameTable*);

} // namespace tarven
