#pragma once
// A layout that keeps a window's design: every control has its design rectangle in twips,
// and at a font whose captions fit the design that is exactly where and how large it stands.
// A control whose contents need more room (a caption at a larger font, a panel whose own
// controls grew) widens its column or heightens its row, and whatever lies right of or below
// that edge moves along, so nothing is cut and nothing overlaps. The design sizes are the
// least sizes; a resizable window gives its extra room to one column and one row.
#include <QLayout>
#include <QRect>
#include <QStringList>
#include <functional>
#include <vector>

class DesignLayout : public QLayout {
 public:
  // Lays out `owner`, whose client area measures `clientTwips` at design. A fixed layout
  // holds the owner (a window) at its least size, and at least as wide as its title.
  DesignLayout(QWidget* owner, QSize clientTwips, bool fixed = false);
  ~DesignLayout() override;

  // `widget` (a child of the owner) at its design rectangle; `stretch`: the directions in
  // which it fills the room the owner has beyond its least size.
  void Add(QWidget* widget, const QRect& twips, Qt::Orientations stretch = {});
  // A control that shows data (a name, a path): its width (or size) stays the design's,
  // whatever it holds; a label of data is a line of its font high, empty or not.
  void KeepWidth(QWidget* widget);
  void KeepSize(QWidget* widget);
  // A label whose caption changes: room for the widest of these, whichever it shows (or
  // none), so that what stands right of it does not move with its caption. With KeepWidth,
  // a value of a known form (a date, a kind's name): the room of these at the font in force,
  // the design's at least, whatever it holds.
  void KeepRoomFor(QWidget* label, const QStringList& captions);
  // Runs after every placing, for the rules a window adds to its design.
  void OnPlaced(std::function<void()> placed);
  // A control that keeps its design distance from the owner's middle when the owner widens
  // (an about box's Ok below a text that grew).
  void KeepCentred(QWidget* widget);
  // A new design rectangle for a control already placed, and a new client size.
  void Move(QWidget* widget, const QRect& twips);
  void SetClient(QSize clientTwips);
  // The extra room of a larger owner goes into the column ending at the design edge x and
  // the row ending at the design edge y (twips); without them it stays beyond the controls.
  void StretchAt(int xTwips, int yTwips);

  QSize sizeHint() const override;
  QSize minimumSize() const override;
  void setGeometry(const QRect& rect) override;
  void invalidate() override;
  void addItem(QLayoutItem* item) override;
  QLayoutItem* itemAt(int index) const override;
  QLayoutItem* takeAt(int index) override;
  int count() const override;

 private:
  struct Cell {
    QLayoutItem* item;
    QRect design;  // pixels at design
    Qt::Orientations stretch;
    bool keepWidth = false;
    bool keepHeight = false;
    bool centred = false;
    QStringList captions = {};
  };
  struct Axis {
    std::vector<int> edges;    // the design edges, ascending
    std::vector<int> mapped;   // where each stands now
  };
  void Solve() const;
  Axis SolveAxis(bool horizontal) const;
  QSize Need(const Cell& cell) const;
  Cell* Find(QWidget* widget);

  std::vector<Cell> cells_;
  QSize client_;  // pixels at design
  int stretchX_ = -1, stretchY_ = -1;  // pixels at design
  std::function<void()> placed_;
  mutable bool solved_ = false;
  mutable Axis x_, y_;
};

namespace design {

// `widget` at its design rectangle in its parent, whose DesignLayout this adds it to; a
// parent without one (a panel) gets one of its own design size.
void Place(QWidget* widget, int left, int top, int width, int height, Qt::Orientations stretch = {});
void Place(QWidget* widget, const QRect& twips, Qt::Orientations stretch = {});
// The layout of a parent placed by Place (null when it has none).
DesignLayout* LayoutOf(QWidget* owner);
// A child of the frame whose least size grew (a larger font): its window frame grows to
// hold it, on the next turn of the event loop, when the layout has its new measures.
void GrowFrameToLeast(QWidget& child);

}  // namespace design
