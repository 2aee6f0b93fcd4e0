#pragma once
// ZELVO_ADDRESS_SANITIZER is 1 in a build under AddressSanitizer (GCC or clang), else 0: code
// that pools memory hands out heap blocks there, so that a use after free is still found, and
// the fuzz sessions tell the leak checker what lives for the whole process.
#if defined(__SANITIZE_ADDRESS__)
#define ZELVO_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ZELVO_ADDRESS_SANITIZER 1
#endif
#endif
#ifndef ZELVO_ADDRESS_SANITIZER
#define ZELVO_ADDRESS_SANITIZER 0
#endif
