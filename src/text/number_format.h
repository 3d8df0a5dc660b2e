#pragma once
// Number texts of the program, with the decimal separator of formatSettings().
#include <QString>

// Pattern "0.#": one decimal at most, decided on the exact value of the double
// (an exact half rounds away from zero), no decimal when it rounds to 0, a minus sign
// for negative values even when the rounded value is zero ("-0"), no thousands
// separator. Magnitudes of 1e18 and more fall back to formatGeneral().
QString formatOneDecimalOptional(double value);
// Pattern "0.#%": the same text with "%" appended (no scaling).
QString formatPercent(double value);
// Pattern "0.0": always one decimal (HOURS as the grid and the details dialog show it).
QString formatOneDecimal(double value);
// General form: at most 15 significant digits, no trailing zeros, no separator for
// whole numbers (8 -> "8", 7.26 -> "7.26"); exponent form below 1e-5 (not 0) or at
// 1e15 and above.
QString formatGeneral(double value);
// Reads a floating-point text written with the locale's decimal separator (digits,
// sign, one separator, exponent with E/e). Leading/trailing blanks are allowed.
// Returns false for anything that is not a number.
bool parseFloat(const QString& text, double& value);
