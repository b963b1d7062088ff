#pragma once

// The elementary functions of the whole program, the same to the last bit on every
// platform: built from + - * / and sqrt alone (each correctly rounded by IEEE 754), so
// the desktop build and the WebAssembly build compute the same motions and write the
// same dumps. portable_maths.cpp also defines the C library's names for them (sin,
// sinf, atan2, pow, ...), so every call in the program, std::sin, GLM's and Bullet's
// included, comes here rather than to the C library of the platform, whose last bits
// differ between glibc (which picks FMA variants by processor) and musl.
//
// Errors, measured against long double (tests/platform/maths): sin, cos, exp, exp2, log
// and pow under 1 ulp; atan, atan2, log2 and hypot under 2; tan under 2.5; asin and acos
// under 3.5. The float functions are the double ones rounded to float, so within half an
// ulp and a hair. Special values follow C99 Annex F.

namespace engine::maths {

double Sin(double x);
double Cos(double x);
void SinCos(double x, double& sine, double& cosine);
double Tan(double x);
double Asin(double x);
double Acos(double x);
double Atan(double x);
double Atan2(double y, double x);
double Exp(double x);
double Exp2(double x);
double Log(double x);
double Log2(double x);
double Pow(double x, double y);
double Hypot(double x, double y);

}  // namespace engine::maths
