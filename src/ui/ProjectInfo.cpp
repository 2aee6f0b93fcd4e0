#include "ui/ProjectInfo.h"

// The build gives this file alone the values (src/CMakeLists.txt), so that a change of one
// rebuilds one file.
#ifndef ZELVO_PROJECT_VERSION
#define ZELVO_PROJECT_VERSION "0.0"
#endif
#ifndef ZELVO_HOMEPAGE
#define ZELVO_HOMEPAGE ""
#endif
#ifndef ZELVO_SUPPORT_MAIL
#define ZELVO_SUPPORT_MAIL ""
#endif
#ifndef ZELVO_FORUM_URL
#define ZELVO_FORUM_URL ""
#endif
#ifndef ZELVO_DONATE_URL
#define ZELVO_DONATE_URL ""
#endif

#define ZELVO_WIDE2(s) u##s
#define ZELVO_WIDE(s) ZELVO_WIDE2(s)

namespace zelvo {

std::u16string_view ProjectVersion()
{
    return ZELVO_WIDE(ZELVO_PROJECT_VERSION);
}

std::u16string_view ProjectHomepage()
{
    return ZELVO_WIDE(ZELVO_HOMEPAGE);
}

std::u16string_view ProjectSupportMail()
{
    return ZELVO_WIDE(ZELVO_SUPPORT_MAIL);
}

std::u16string_view ProjectForumUrl()
{
    return ZELVO_WIDE(ZELVO_FORUM_URL);
}

std::u16string_view ProjectDonateUrl()
{
    return ZELVO_WIDE(ZELVO_DONATE_URL);
}

} // namespace zelvo
