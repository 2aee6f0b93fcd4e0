#include "markdown/CommonMarkBlocks.h"

TCMContainerBlock::~TCMContainerBlock()
{
    // Children are taken over before they die, so every destructor meets an empty list.
    std::vector<std::unique_ptr<TCMBlock>> pending = std::move(FBlocks);
    while (!pending.empty()) {
        std::unique_ptr<TCMBlock> block = std::move(pending.back());
        pending.pop_back();
        if (auto* container = BlockAs<TCMContainerBlock>(block.get()))
            for (auto& child : container->FBlocks)
                pending.push_back(std::move(child));
    }
}
