#include "filelist/BubbleOrder.h"

// One pass of the bubble loop over positions i..m carries the last record left while the
// record to its left is not greater; a strictly greater one is carried on in its place. The
// records carried are the "leaders" of the range, each strictly greater than all to its right;
// each leader lands in the place of the next greater one, the largest at position i, where it
// stays. So the range is kept as its leaders, largest first, each with the run of records
// between it and the leader before it (all of them not greater than it). A pass takes out the
// first leader, lets every other leader lead its run, and finds the new leaders by reading runs
// from their ends back to the first record of the run's own key. A record read over goes to a
// run of a smaller key, so it is read at most k times in all: O(k·n) for k distinct keys.
namespace {

struct Run {
  int32_t head = -1, tail = -1;
};

struct Level {
  int32_t leader;
  Run before;  // the records between the previous leader and this one
};

class Runs {
 public:
  explicit Runs(size_t n) : prev_(n), next_(n) {}

  void PushFront(Run& run, int32_t record) {
    next_[record] = run.head;
    prev_[record] = -1;
    if (run.head != -1) {
      prev_[run.head] = record;
    } else {
      run.tail = record;
    }
    run.head = record;
  }

  int32_t PopBack(Run& run) {
    int32_t record = run.tail;
    run.tail = prev_[record];
    if (run.tail == -1) {
      run.head = -1;
    } else {
      next_[run.tail] = -1;
    }
    return record;
  }

 private:
  std::vector<int32_t> prev_, next_;
};

// The leaders found so far while reading right to left, smallest first.
class LevelBuilder {
 public:
  LevelBuilder(const std::vector<uint32_t>& ranks, Runs& runs) : ranks_(ranks), runs_(runs) {}

  // The next record to the left: a new leader when greater than all read, else in the run of
  // the nearest leader.
  void Feed(int32_t record) {
    if (found_.empty() || ranks_[record] > ranks_[found_.back().leader]) {
      found_.push_back({record, {}});
    } else {
      runs_.PushFront(found_.back().before, record);
    }
  }
  void Add(const Level& level) { found_.push_back(level); }

  // The leaders largest first; the builder is empty again.
  void TakeInto(std::vector<Level>& levels) {
    levels.assign(found_.rbegin(), found_.rend());
    found_.clear();
  }

 private:
  const std::vector<uint32_t>& ranks_;
  Runs& runs_;
  std::vector<Level> found_;
};

// Level i after the pass: its old leader (taken out for i = 0) in front of its run, read back
// to the last record of the leader's key, which leads from now on.
void ReadLevel(Level& level, bool keepLeader, const std::vector<uint32_t>& ranks, Runs& runs, LevelBuilder& builder) {
  const uint32_t rank = ranks[level.leader];
  while (level.before.tail != -1) {
    int32_t record = runs.PopBack(level.before);
    if (ranks[record] == rank) {
      Level next{record, level.before};
      if (keepLeader) runs.PushFront(next.before, level.leader);
      builder.Add(next);
      return;
    }
    builder.Feed(record);
  }
  if (keepLeader) builder.Add({level.leader, {}});
}

}  // namespace

std::vector<uint32_t> DescendingBubbleOrder(const std::vector<uint32_t>& ranks, platform::EventTurns& turns) {
  const size_t n = ranks.size();
  std::vector<uint32_t> order;
  order.reserve(n);
  Runs runs(n);
  LevelBuilder builder(ranks, runs);
  std::vector<Level> levels;
  for (size_t i = n; i-- > 0;) builder.Feed(static_cast<int32_t>(i));
  builder.TakeInto(levels);
  while (!levels.empty()) {
    turns.Step();
    order.push_back(static_cast<uint32_t>(levels.front().leader));
    for (size_t i = levels.size(); i-- > 0;) ReadLevel(levels[i], i > 0, ranks, runs, builder);
    builder.TakeInto(levels);
  }
  return order;
}
