#pragma once
// Lets a file grow to a limit only, as a full disk would, for the lifetime of the object: a
// write past the limit fails with EFBIG instead of ending the process.
#include <csignal>
#include <sys/resource.h>

namespace zelvo::test {

class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t limit)
    {
        old_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        struct rlimit r = saved_;
        r.rlim_cur = limit;
        ::setrlimit(RLIMIT_FSIZE, &r);
    }
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, old_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    struct rlimit saved_ {};
    void (*old_)(int) = nullptr;
};

} // namespace zelvo::test
