// The options a user gives xpspipe beside the driver's: settings (-o), the
// list of what the driver offers, progress lines, the job's name and user.
#pragma once

#include <string>
#include <vector>

namespace host {
namespace cli {

struct UserOptions {
    std::vector<std::string> settings;  // "Name=Value", in the order given
    bool listOptions = false;
    bool quiet = false;
    bool haveTitle = false;
    std::string title;
    bool haveUser = false;
    std::string user;
};

extern const char kUserOptionsUsage[];

// Takes argv[*index] (and its value, advancing *index) when it is one of the
// options above. A missing value is a usage problem, said in *problem.
bool TakeUserOption(int argc, char** argv, int* index, UserOptions* options, std::string* problem);

// The document name of the job: --title, else the package's title, else the
// input file's name ("-" reads as "stdin").
std::string DocumentName(const UserOptions& options, const std::string& packageTitle, const std::string& input);
// The job's user: --user, else the name of the process's user, else its id.
std::string UserName(const UserOptions& options);

}  // namespace cli
}  // namespace host
