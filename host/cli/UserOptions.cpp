/*
 * Reads the user's own command-line options into a UserOptions and works out the job's document
 * name and user from it. TakeUserOption handles one argument per call and leaves *index on the
 * last argument it consumed, so the caller's loop still has to step to the next. DocumentName and
 * UserName read the filled struct and belong after parsing.
 */
#include "host/cli/UserOptions.h"

#include <pwd.h>
#include <unistd.h>

#include <cstring>

namespace host {
namespace cli {

const char kUserOptionsUsage[] =
    "  -o <name>=<value>   a setting of the driver's capabilities: a feature and\n"
    "                      option (-o PageMediaSize=ISOA5) or a parameter\n"
    "                      (-o JobCopiesAllDocuments=2); names with or without\n"
    "                      their prefix. It wins over --ticket and over the\n"
    "                      document's own tickets wherever they name the same\n"
    "                      keyword; a narrower keyword it does not name (a\n"
    "                      page's PageInputBin under -o JobInputBin=...) keeps\n"
    "                      its scope. --ticket gives way to the document's\n"
    "                      tickets. A value outside its range is refused\n"
    "                      (exit 2); JobBooklet=ON brings two-sided long-edge\n"
    "                      duplex and JobPoster=ON one-sided, unless -o names one\n"
    "  --list-options      list the driver's features, options (* the default)\n"
    "                      and parameters, and exit\n"
    "  --title <text>      the job's document name (default: the package's title,\n"
    "                      else the input file's name)\n"
    "  --user <name>       the job's user (default: the user running xpspipe)\n"
    "  --quiet             no progress lines on stderr\n"
    "  <input.xps> may be - for stdin, <output> - for stdout\n";

bool TakeUserOption(int argc, char** argv, int* index, UserOptions* options, std::string* problem)
{
    const std::string arg = argv[*index];
    // Returns true even when the value is missing: the option was recognised, and the failure
    // shows in *problem alone. The next argument is taken as it stands, even if it begins with a
    // dash.
    auto value = [&](std::string* target) {
        if (*index + 1 >= argc)
            *problem = arg + " needs a value";
        else
            *target = argv[++*index];
        return true;
    };
    if (arg == "-o") {
        std::string setting;
        value(&setting);
        // *problem has to be empty on entry, or a good setting is dropped here.
        if (problem->empty()) options->settings.push_back(setting);
        return true;
    }
    // The joined form: "-oPageMediaSize=ISOA5" stores "PageMediaSize=ISOA5".
    if (arg.compare(0, 2, "-o") == 0 && arg.size() > 2 && arg[2] != '-') {
        options->settings.push_back(arg.substr(2));
        return true;
    }
    if (arg == "--list-options") return options->listOptions = true;
    if (arg == "--quiet" || arg == "-q") return options->quiet = true;
    if (arg == "--title" || arg == "-t") return options->haveTitle = value(&options->title);
    if (arg == "--user" || arg == "-U") return options->haveUser = value(&options->user);
    return false;
}

std::string DocumentName(const UserOptions& options, const std::string& packageTitle, const std::string& input)
{
    // The flag decides, not the text, so an empty --title still wins over the package's title.
    if (options.haveTitle) return options.title;
    if (!packageTitle.empty()) return packageTitle;
    if (input == "-") return "stdin";
    size_t slash = input.find_last_of('/');
    return slash == std::string::npos ? input : input.substr(slash + 1);
}

std::string UserName(const UserOptions& options)
{
    if (options.haveUser) return options.user;
    passwd entry;
    passwd* found = nullptr;
    char buffer[4096];
    // pw_name points into buffer, so it is copied into the returned string before buffer goes out
    // of scope. A failed lookup, such as an entry too large for buffer, falls through to the
    // numeric id.
    if (getpwuid_r(geteuid(), &entry, buffer, sizeof buffer, &found) == 0 && found && found->pw_name)
        return found->pw_name;
    return std::to_string(geteuid());
}

}  // namespace cli
}  // namespace host
