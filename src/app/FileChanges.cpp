#include "app/FileChanges.h"

#include <cmath>

namespace zelvo {

bool FileStampChanged(double stored, double current)
{
    if (stored > 0)
        return std::fabs(stored - current) > kFileStampTolerance;
    return stored == 0 && current > 0;
}

bool FileCheckSkipsName(std::u16string_view path)
{
    return path.empty() || path.front() == u'*' || path.find_first_of(u"/\\") == std::u16string_view::npos;
}

} // namespace zelvo
