#include "textbuf/LexerState.h"

namespace zelvo {

const TStyle& StyleRef::Cleared() noexcept {
    static const TStyle cleared = [] {
        TStyle s;
        s.NodeSection = -1;
        s.Properties.BracketId = -1;
        s.Properties.ScriptStringId = -1;
        s.Properties.Index = -1;
        s.Block.Id = -1;
        return s;
    }();
    return cleared;
}

TStyle StyleRef::Reset(const TStyle& style, bool bFolding) {
    TStyle s = style;
    s.FBooleanArray = 0;
    s.Properties.FBooleanArray = 0;
    s.Properties.CommentStyle = 0;
    s.Properties.BracketId = -1;
    s.Properties.ScriptType = scNone;
    s.Properties.ScriptTypeOld = scNone;
    s.Properties.ScriptStringId = -1;
    s.Properties.Index = -1;
    s.NodeSection = -1;
    s.Block.Id = -1;
    s.Block.Cache.clear();
    s.Block.Force = false;
    s.Block.IsLine = false;
    if (bFolding) {
        s.NodeStyles.clear();
        s.RegionStyles.clear();
    }
    return s;
}

StyleRef::StyleRef(const TStyle& value) {
    if (!(value == Cleared())) node_ = new Node{1, value};
}

StyleRef& StyleRef::operator=(const StyleRef& other) noexcept {
    other.Retain();
    Release();
    node_ = other.node_;
    return *this;
}

StyleRef& StyleRef::operator=(StyleRef&& other) noexcept {
    if (this != &other) {
        Release();
        node_ = other.node_;
        other.node_ = nullptr;
    }
    return *this;
}

void StyleRef::Release() noexcept {
    if (node_ && node_->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) delete node_;
    node_ = nullptr;
}

} // namespace zelvo
