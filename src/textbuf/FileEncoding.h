#pragma once
// How a file is read, and written back, as its opening decides before the load: the code
// page (50001 lets the load detect it), the page a declaration in the file names, the
// byte-order mark, and whether the rows hold bytes as chars 0-255. The control takes it in
// one call (SetFileEncoding), so no opening writes the buffer's or the control's fields.
#include "platform/CodePages.h"

namespace zelvo {

struct FileEncoding {
    int codePage = kCodePageAutoDetect;
    int codePageXML = -1; // -1: the file declares none
    bool useBOM = false;
    bool asciiText = false;
    friend bool operator==(const FileEncoding&, const FileEncoding&) = default;
};

} // namespace zelvo
