/*
 * Loads the secret hash suffix, either from a named file or from an environment variable, and
 * refuses it unless it is exactly suffixLength printable ASCII characters. A file must be a
 * regular file with no permissions for other users. Its whole content is read, and one trailing
 * line break is dropped. Error messages name the source and the fault, never the suffix.
 */
#include "suffix.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace scores {

std::string SuffixFault(const std::string& suffix)
{
    // Length is checked first, so a text both too short and unprintable reports its length.
    if (suffix.size() != suffixLength)
        return "it must be " + std::to_string(suffixLength) + " characters long, not " + std::to_string(suffix.size());
    for (const char c : suffix) {
        // Where char is signed, bytes of 0x80 and above are negative and fail the first test.
        if (c < 0x20 || c > 0x7E)
            return "it must hold printable ASCII characters only";
    }
    return {};
}

std::string ReadSuffix(const std::optional<std::string>& file)
{
    std::string suffix;
    std::string source;
    if (file) {
        source = "the suffix file " + *file;
        struct stat status {};
        if (stat(file->c_str(), &status) != 0)
            throw SuffixError("cannot read " + source + ": " + std::strerror(errno));
        if (!S_ISREG(status.st_mode))
            throw SuffixError(source + " is not a regular file");
        // Any permission bit for others, whether read, write or execute, refuses the file.
        if (status.st_mode & S_IRWXO)
            throw SuffixError(source + " may be read by every user: allow its owner alone (chmod 600)");
        std::ifstream in(*file, std::ios::binary);
        if (!in)
            throw SuffixError("cannot read " + source + ": " + std::strerror(errno));
        suffix.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        // Only one break is removed, so "x\n\n" keeps a '\n' and fails the character check.
        if (suffix.ends_with("\r\n"))
            suffix.resize(suffix.size() - 2);
        else if (suffix.ends_with('\n'))
            suffix.pop_back();
    } else {
        source = std::string("the environment variable ") + suffixVariable;
        const char* value = std::getenv(suffixVariable);
        if (!value)
            throw SuffixError(std::string("no hash suffix: name a file with --suffix-file or set ") + suffixVariable);
        // The variable's value is taken as it is, with no line break removed.
        suffix = value;
    }
    const std::string fault = SuffixFault(suffix);
    if (!fault.empty())
        throw SuffixError("the hash suffix in " + source + " is not valid: " + fault);
    return suffix;
}

}  // namespace scores
