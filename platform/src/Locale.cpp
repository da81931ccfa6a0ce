// GetLocaleInfoW for the measurement system: the U.S. system for the
// territories that use inches (US, LR, MM), metric otherwise. glibc's own
// measurement data is asked first; a locale that is not installed falls back
// to the territory of its name.
#include <winnls.h>

#include <langinfo.h>
#include <locale.h>

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// The first of the variables that decides LC_MEASUREMENT, as POSIX orders them.
std::string MeasurementLocaleName()
{
    for (const char* name : {"LC_ALL", "LC_MEASUREMENT", "LC_PAPER", "LANG"}) {
        const char* value = std::getenv(name);
        if (value && *value) return value;
    }
    return std::string();
}

bool IsUsTerritory(const std::string& name)
{
    size_t underscore = name.find('_');
    if (underscore == std::string::npos) return false;
    std::string territory = name.substr(underscore + 1, 2);
    return territory == "US" || territory == "LR" || territory == "MM";
}

bool UsesUsMeasurement()
{
    std::string name = MeasurementLocaleName();
    if (name.empty() || name == "C" || name == "POSIX") return false;
    locale_t locale = newlocale(LC_MEASUREMENT_MASK, name.c_str(), locale_t(0));
    if (locale) {
        // 1 metric, 2 U.S.
        int measurement = static_cast<unsigned char>(*nl_langinfo_l(_NL_MEASUREMENT_MEASUREMENT, locale));
        freelocale(locale);
        if (measurement == 1 || measurement == 2) return measurement == 2;
    }
    return IsUsTerritory(name);
}

}  // namespace

int GetLocaleInfoW(LCID, LCTYPE type, LPWSTR data, int size)
{
    if (type != LOCALE_IMEASURE || size < 0 || (size > 0 && !data)) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    const wchar_t* value = UsesUsMeasurement() ? L"1" : L"0";
    int needed = int(std::wcslen(value)) + 1;
    if (size == 0) return needed;
    if (size < needed) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    std::wcscpy(data, value);
    return needed;
}
