#pragma once
// The program's version and the project's addresses, as the build was configured: the version
// from the project's own, the addresses from the cache variables ZELVO_HOMEPAGE,
// ZELVO_SUPPORT_MAIL, ZELVO_FORUM_URL and ZELVO_DONATE_URL. An address left empty is one
// the program does not offer.
#include <string_view>

namespace zelvo {

// "major.minor".
std::u16string_view ProjectVersion();
std::u16string_view ProjectHomepage();
std::u16string_view ProjectSupportMail();
std::u16string_view ProjectForumUrl();
std::u16string_view ProjectDonateUrl();

} // namespace zelvo
