#pragma once
// The row scan and the paint tokenizer read a row a pass at a time. A pass may leave the
// position where it stood when it only changed the state the next pass reads (a string's text
// ended at a section's opener, which the next pass opens), but a loop that never gets further
// along the row never ends, and the window freezes on that row. Each such loop keeps a guard:
// one that has not got further for many passes is reported and resumes past the furthest char
// it reached, so every row ends whatever the definition and the text.
namespace zelvo::scan {

// How many stuck loops were reported since the program started: tests and fuzz targets read it
// around the rows they scan and paint, and fail when it grew.
long StuckLoops();

// Counts a loop that stood still and says so on the error stream, once per run of the program
// (a row that trips it would trip it at every paint).
void ReportStuckLoop(const char* loop, int pos);

class ProgressGuard {
public:
    explicit ProgressGuard(const char* loop) : loop_(loop) {}

    // Whether the loop has gone too many passes without getting past the furthest position it
    // reached; it was reported then, and goes on at Resume().
    bool Stuck(int pos)
    {
        if (pos > furthest_) {
            furthest_ = pos;
            passes_ = 0;
            return false;
        }
        if (++passes_ < kPassesWithoutProgress)
            return false;
        passes_ = 0;
        ReportStuckLoop(loop_, pos);
        return true;
    }
    // Past the furthest position reached, so that each report takes the loop a char further.
    int Resume() const { return furthest_ + 1; }

private:
    // Far more passes than any reading of a char takes: a section's opener in a string is read
    // in two, a tag's end in three.
    static constexpr int kPassesWithoutProgress = 64;
    const char* loop_;
    int furthest_ = -1;
    int passes_ = 0;
};

} // namespace zelvo::scan
