#ifndef TARVEN_FOUNDATION_COMPARE_H
#define TARVEN_FOUNDATION_COMPARE_H

namespace tarven
{

/// rel = (a - b) / s with s = max(|a|, |b|) when that exceeds 1, else 1: the
/// difference relative to the size of the numbers, so that values below 1
/// are compared with the absolute tolerance. NaN in, NaN out, and every
/// comparison below is then false. 1e100 (the LP's infinity) is an ordinary
/// large number here.
inline double relativeDifference(double a, double b)
{
   const double absA = a < 0.0 ? -a : a;
   const double absB = b < 0.0 ? -b : b;
   const double larger = absA > absB ? absA : absB;
   const double scale = larger > 1.0 ? larger : 1.0;
   return (a - b) / scale;
}

/// |rel| <= eps
inline bool relativelyEqual(double a, double b, double eps)
{
   const double rel = relativeDifference(a, b);
   return rel <= eps && rel >= -eps;
}

/// |rel| > eps
inline bool relativelyNotEqual(double a, double b, double eps)
{
   const double rel = relativeDifference(a, b);
   return rel > eps || rel < -eps;
}

/// rel <= -eps: the negation of relativelyGreaterEqual for every non-NaN pair.
inline bool relativelyLess(double a, double b, double eps)
{
   return relativeDifference(a, b) <= -eps;
}

/// rel <= eps
inline bool relativelyLessEqual(double a, double b, double eps)
{
   return relativeDifference(a, b) <= eps;
}

/// rel > eps: the negation of relativelyLessEqual for every non-NaN pair.
inline bool relativelyGreater(double a, double b, double eps)
{
   return relativeDifference(a, b) > eps;
}

/// rel > -eps
inline bool relativelyGreaterEqual(double a, double b, double eps)
{
   return relativeDifference(a, b) > -eps;
}

} // namespace tarven

#endif
