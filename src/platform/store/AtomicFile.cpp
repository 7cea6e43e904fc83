#include "platform/store/AtomicFile.h"

#include <fstream>
#include <stdexcept>
#include <system_error>

namespace vx {

void AtomicFile::write(std::filesystem::path const& file, std::vector<std::uint8_t> const& bytes)
{
    auto temporary = file;
    temporary += ".part";
    std::error_code error;
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<char const*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            std::filesystem::remove(temporary, error);
            throw std::runtime_error(file.string() + ": cannot write the file");
        }
    }
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw std::runtime_error(file.string() + ": cannot put the file in place: " + error.message());
    }
}

}
