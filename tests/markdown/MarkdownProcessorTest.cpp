/*
 * Checks how processors are created by dialect, how each dialect treats the unsafe setting, and
 * that empty source gives empty HTML. Refusals are compared by their exact message, so rewording
 * an error breaks these tests.
 */
#include "markdown/MarkdownProcessor.h"
#include "markdown/MarkdownDaringFireball.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Turns the outcome of a call into text, so that a refusal and a success are compared alike. An
// exception of another type passes through and fails the test.
std::string ErrorOf(auto&& action)
{
    try {
        action();
    } catch (const EMarkdownError& e) {
        return e.what();
    }
    return "(no error)";
}

TEST(MarkdownProcessorTest, UnknownDialectIsRefused)
{
    EXPECT_EQ(ErrorOf([] { TMarkdownProcessor::CreateDialect(static_cast<TMarkdownProcessorDialect>(2)); }),
              "Unknown Markdown dialect");
}

TEST(MarkdownProcessorTest, CommonMarkStaysSafe)
{
    const auto processor = TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdCommonMark);
    EXPECT_FALSE(processor->GetUnSafe());
    // The setter must throw before it changes anything: the getter still has to say false
    // afterwards.
    EXPECT_EQ(ErrorOf([&] { processor->SetUnSafe(true); }),
              "The common mark processor cannot operate in unsafe mode+");
    EXPECT_FALSE(processor->GetUnSafe());
    EXPECT_EQ(ErrorOf([&] { processor->SetUnSafe(false); }), "(no error)");
    EXPECT_FALSE(processor->GetUnSafe());
}

TEST(MarkdownProcessorTest, ClassicDialectKeepsItsUnsafeSetting)
{
    const auto processor = TMarkdownProcessor::CreateDialect(TMarkdownProcessorDialect::mdDaringFireball);
    // The cast to a reference throws if the factory made another class, which fails the test.
    const auto& classic = dynamic_cast<const TMarkdownDaringFireball&>(*processor);
    EXPECT_FALSE(processor->GetUnSafe());
    // FsafeMode is the reverse of the unsafe setting, so both are checked after each switch.
    EXPECT_TRUE(classic.Config().FsafeMode);
    processor->SetUnSafe(true);
    EXPECT_TRUE(processor->GetUnSafe());
    EXPECT_FALSE(classic.Config().FsafeMode);
    processor->SetUnSafe(false);
    EXPECT_FALSE(processor->GetUnSafe());
    EXPECT_TRUE(classic.Config().FsafeMode);
}

TEST(MarkdownProcessorTest, EmptySourceGivesEmptyHtml)
{
    for (auto dialect :
         {TMarkdownProcessorDialect::mdDaringFireball, TMarkdownProcessorDialect::mdCommonMark}) {
        const auto processor = TMarkdownProcessor::CreateDialect(dialect);
        EXPECT_EQ(processor->process(u""), u"");
    }
}

} // namespace
