/*
 * Implements the run-time helpers: a linear congruential random source whose whole state is the
 * global RandSeed, rounding, integer and hex text, a general-format float printer and a division
 * that throws. FloatToStr gets its separator from DecimalSeparator, which reads the system locale
 * once and caches it, so a SetDecimalSeparator call at any time holds for every later number.
 */
#include "platform/rtl.h"

#include "platform/exceptions.h"

#include <QLocale>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>

std::uint32_t RandSeed = 0;

std::int32_t Random(std::int32_t range)
{
    RandSeed = RandSeed * 134775813u + 1u;
    // The high half of range * RandSeed scales RandSeed / 2^32 into [0, range): with RandSeed 2^31
    // and range 10 the product is 5 * 2^32, giving 5.
    const std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::uint32_t>(range)) * RandSeed;
    return static_cast<std::int32_t>(product >> 32);
}

std::int64_t Round(long double value)
{
    // The FPU's default rounding mode is to nearest, halves to even.
    return std::llrintl(value);
}

std::int32_t Min(std::int32_t a, std::int32_t b) { return a < b ? a : b; }
std::int32_t Max(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

std::string IntToStr(std::int64_t value) { return std::to_string(value); }

std::string IntToHex(std::uint64_t value, int digits)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

namespace {

std::optional<char> decimalSeparator;

}  // namespace

char DecimalSeparator()
{
    if (!decimalSeparator) {
        const QString point = QLocale::system().decimalPoint();
        const char16_t first = point.isEmpty() ? u'.' : point.front().unicode();
        // The separator is kept as one char, so a locale whose decimal point is not ASCII falls
        // back to '.'.
        decimalSeparator = first < 128 ? static_cast<char>(first) : '.';
    }
    return *decimalSeparator;
}

void SetDecimalSeparator(char separator) { decimalSeparator = separator; }

std::string FloatToStr(long double value)
{
    constexpr int precision = 15;
    if (std::isnan(value))
        return "NAN";
    if (std::isinf(value))
        return value < 0 ? "-INF" : "INF";
    if (value == 0)
        return "0";

    // The value rounded to 15 significant digits: d.dddddddddddddde±x.
    char scientific[64];
    // For 1234.5 this gives "1.23450000000000e+03": digits trimmed to "12345", exponent 3, four
    // integer digits, so "1234.5".
    std::snprintf(scientific, sizeof scientific, "%.*Le", precision - 1, value);
    std::string text = scientific;
    const bool negative = text.front() == '-';
    if (negative)
        text.erase(0, 1);
    const auto e = text.find('e');
    const int exponent = std::atoi(text.c_str() + e + 1);
    // The mantissa without its point: the first digit and the 14 after it.
    std::string digits = text.substr(0, 1) + text.substr(2, e - 2);
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();

    std::string result = negative ? "-" : "";
    const char separator = DecimalSeparator();
    // 1e15 becomes "1E15" and 0.00001 becomes "1E-5", while 0.0001 (exponent -4) stays fixed as
    // "0.0001".
    if (exponent >= precision || exponent < -4) {
        // Scientific form: d[.ddd]E±x with no leading zeros in the exponent.
        result += digits.substr(0, 1);
        if (digits.size() > 1)
            result += separator + digits.substr(1);
        result += 'E';
        if (exponent < 0)
            result += '-';
        result += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        result += '0';
        result += separator;
        result += std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
    } else {
        const auto integerDigits = static_cast<std::size_t>(exponent + 1);
        if (digits.size() <= integerDigits) {
            // Integer digits beyond the significant ones are zeros: 1200 has digits "12" and four
            // integer places.
            result += digits + std::string(integerDigits - digits.size(), '0');
        } else {
            result += digits.substr(0, integerDigits);
            result += separator;
            result += digits.substr(integerDigits);
        }
    }
    return result;
}

long double FloatDivide(long double dividend, long double divisor)
{
    if (divisor == 0) {
        // A NaN divided by zero raises EInvalidOp as 0 / 0 does.
        if (dividend == 0 || std::isnan(dividend))
            throw EInvalidOp("Invalid floating point operation");
        throw EZeroDivide("Floating point division by zero");
    }
    return dividend / divisor;
}
