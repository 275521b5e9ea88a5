#include "widgets/QtDesignLayout.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStyle>
#include <QTextDocument>
#include <QVariant>
#include <QWidget>
#include <algorithm>

#include "widgets/QtTwips.h"
#include "widgets/QtUiFont.h"

namespace {

constexpr const char* kDesignSize = "designTwips";

QString WithoutMnemonic(QString text) {
  text.replace("&&", QChar(0x1));
  text.remove('&');
  text.replace(QChar(0x1), "&");
  return text;
}

// The widest word of a text that wraps: no line can be narrower.
int WidestWord(const QFontMetrics& metrics, const QString& text) {
  int widest = 0;
  for (const QString& word : text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts))
    widest = std::max(widest, metrics.horizontalAdvance(word));
  return widest;
}

// A one-line caption in the label's font and frame.
QSize CaptionRoom(const QLabel& label, const QString& caption) {
  const int frame = 2 * label.frameWidth() + 2 * label.margin() + std::max(0, label.indent());
  return CaptionNeed(label.font(), WithoutMnemonic(caption), CaptionSpace::Label, 0) + QSize(frame, frame);
}

QSize LabelNeed(const QLabel& label, QSize design) {
  if (label.text().isEmpty()) return {};
  if (label.wordWrap()) {
    const int width = std::max(design.width(), WidestWord(label.fontMetrics(), label.text()) + 2 * label.frameWidth() +
                                                    2 * label.margin() + 2);
    return {width, label.heightForWidth(width)};
  }
  return CaptionRoom(label, label.text());
}

// A line of text in a frame: the box as high as its font, as wide as its placeholder.
QSize BoxNeed(const QWidget& box, const QString& placeholder) {
  const int frame = 2 * box.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, &box);
  const int width = placeholder.isEmpty() ? 0 : box.fontMetrics().horizontalAdvance(placeholder) + frame + 4;
  return {width, box.fontMetrics().height() + frame};
}

// A read-only text shows its lines whole.
QSize ReadOnlyTextNeed(const QPlainTextEdit& text) {
  int longest = 0;
  const QStringList lines = text.toPlainText().split('\n');
  for (const QString& line : lines) longest = std::max(longest, text.fontMetrics().horizontalAdvance(line));
  const int margins = 2 * (text.frameWidth() + static_cast<int>(text.document()->documentMargin()));
  return {longest + margins + text.verticalScrollBar()->sizeHint().width() + 4,
          static_cast<int>(lines.size()) * text.fontMetrics().lineSpacing() + margins};
}

// What the widget's contents need, whatever its design; 0 where the design holds.
QSize ContentNeed(const QWidget& widget, QSize design) {
  if (const QLayout* layout = widget.layout())
    return dynamic_cast<const DesignLayout*>(layout) ? layout->minimumSize() : widget.sizeHint();
  if (auto* label = qobject_cast<const QLabel*>(&widget)) return LabelNeed(*label, design);
  if (auto* button = qobject_cast<const QPushButton*>(&widget))
    return CaptionNeed(button->font(), WithoutMnemonic(button->text()), CaptionSpace::Button, 0);
  if (auto* option = qobject_cast<const QAbstractButton*>(&widget))
    return {option->sizeHint().width(), option->fontMetrics().height()};
  if (auto* box = qobject_cast<const QLineEdit*>(&widget)) return BoxNeed(*box, box->placeholderText());
  if (auto* combo = qobject_cast<const QComboBox*>(&widget)) return BoxNeed(*combo, {});
  if (auto* text = qobject_cast<const QPlainTextEdit*>(&widget); text && text->isReadOnly())
    return ReadOnlyTextNeed(*text);
  return {};
}

}  // namespace

DesignLayout::DesignLayout(QWidget* owner, QSize clientTwips, bool fixed)
    : QLayout(owner), client_(twips::Size(clientTwips.width(), clientTwips.height())) {
  setContentsMargins(0, 0, 0, 0);
  setSpacing(0);
  owner->setAttribute(Qt::WA_LayoutOnEntireRect);  // design places count from the owner's corner, frame or not
  setSizeConstraint(fixed ? QLayout::SetFixedSize : QLayout::SetDefaultConstraint);
}

DesignLayout::~DesignLayout() {
  for (Cell& cell : cells_) delete cell.item;
}

void DesignLayout::Add(QWidget* widget, const QRect& twips, Qt::Orientations stretch) {
  addChildWidget(widget);
  const QRect design = twips::Rect(twips.x(), twips.y(), twips.width(), twips.height());
  cells_.push_back({new QWidgetItem(widget), design, stretch});
  widget->setGeometry(design);
  invalidate();
  if (sizeConstraint() == QLayout::SetFixedSize) activate();  // the window's size from the start
}

DesignLayout::Cell* DesignLayout::Find(QWidget* widget) {
  for (Cell& cell : cells_)
    if (cell.item->widget() == widget) return &cell;
  return nullptr;
}

void DesignLayout::KeepWidth(QWidget* widget) {
  if (Cell* cell = Find(widget)) cell->keepWidth = true;
  invalidate();
}

void DesignLayout::KeepSize(QWidget* widget) {
  if (Cell* cell = Find(widget)) cell->keepWidth = cell->keepHeight = true;
  invalidate();
}

void DesignLayout::KeepCentred(QWidget* widget) {
  if (Cell* cell = Find(widget)) cell->centred = true;
  invalidate();
}

void DesignLayout::KeepRoomFor(QWidget* label, const QStringList& captions) {
  if (Cell* cell = Find(label)) cell->captions = captions;
  invalidate();
}

void DesignLayout::OnPlaced(std::function<void()> placed) { placed_ = std::move(placed); }

void DesignLayout::Move(QWidget* widget, const QRect& twips) {
  if (Cell* cell = Find(widget)) cell->design = twips::Rect(twips.x(), twips.y(), twips.width(), twips.height());
  invalidate();
}

void DesignLayout::SetClient(QSize clientTwips) {
  client_ = twips::Size(clientTwips.width(), clientTwips.height());
  invalidate();
}

void DesignLayout::StretchAt(int xTwips, int yTwips) {
  stretchX_ = twips::ToPixelsX(xTwips);
  stretchY_ = twips::ToPixelsY(yTwips);
  invalidate();
}

QSize DesignLayout::Need(const Cell& cell) const {
  const QSize need = cell.design.size();
  QWidget* widget = cell.item->widget();
  if (!widget) return need;
  QSize content = ContentNeed(*widget, cell.design.size());
  if (cell.keepWidth) content.setWidth(0);
  if (cell.keepHeight) content.setHeight(0);
  if (auto* label = qobject_cast<const QLabel*>(widget)) {
    QSize room = cell.keepWidth ? QSize(0, CaptionRoom(*label, " ").height()) : QSize();
    // A pixel more than the rounded advance: an elided caption is measured unrounded.
    for (const QString& caption : cell.captions) room = room.expandedTo(CaptionRoom(*label, caption) + QSize(1, 0));
    if (cell.keepHeight) room.setHeight(0);
    content = content.expandedTo(room);
  }
  return need.expandedTo(content);
}

// Each control's span of the design's edges gets the room it needs: a span too short grows
// in its last gap, and the edges beyond move along. Taken in the order of their far edges,
// a later growth never shortens a span already measured.
DesignLayout::Axis DesignLayout::SolveAxis(bool horizontal) const {
  Axis axis;
  auto from = [horizontal](const QRect& r) { return horizontal ? r.x() : r.y(); };
  auto to = [horizontal](const QRect& r) { return horizontal ? r.x() + r.width() : r.y() + r.height(); };
  axis.edges = {0, horizontal ? client_.width() : client_.height()};
  for (const Cell& cell : cells_) {
    axis.edges.push_back(from(cell.design));
    axis.edges.push_back(to(cell.design));
  }
  std::sort(axis.edges.begin(), axis.edges.end());
  axis.edges.erase(std::unique(axis.edges.begin(), axis.edges.end()), axis.edges.end());
  auto index = [&axis](int edge) {
    return static_cast<size_t>(std::lower_bound(axis.edges.begin(), axis.edges.end(), edge) - axis.edges.begin());
  };
  std::vector<int> gaps(axis.edges.size() - 1);
  for (size_t i = 0; i + 1 < axis.edges.size(); ++i) gaps[i] = axis.edges[i + 1] - axis.edges[i];
  // A group's title stands above its first row.
  if (auto* group = qobject_cast<const QGroupBox*>(parentWidget()); group && !horizontal && gaps.size() > 1)
    gaps[0] = std::max(gaps[0], group->fontMetrics().height() * 3 / 2);
  std::vector<const Cell*> order;
  for (const Cell& cell : cells_) order.push_back(&cell);
  std::stable_sort(order.begin(), order.end(), [&](const Cell* a, const Cell* b) { return to(a->design) < to(b->design); });
  for (const Cell* cell : order) {
    const size_t first = index(from(cell->design)), last = index(to(cell->design));
    if (last <= first) continue;
    int span = 0;
    for (size_t i = first; i < last; ++i) span += gaps[i];
    const QSize need = Need(*cell);
    const int wanted = horizontal ? need.width() : need.height();
    if (wanted > span) gaps[last - 1] += wanted - span;
  }
  axis.mapped = {0};
  for (int gap : gaps) axis.mapped.push_back(axis.mapped.back() + gap);
  return axis;
}

void DesignLayout::Solve() const {
  if (solved_) return;
  x_ = SolveAxis(true);
  y_ = SolveAxis(false);
  // A window is at least as wide as its title; the room goes beyond the controls.
  QWidget* owner = parentWidget();
  if (owner && owner->isWindow()) x_.mapped.back() = std::max(x_.mapped.back(), twips::TitleWidth(*owner));
  solved_ = true;
}

QSize DesignLayout::minimumSize() const {
  Solve();
  return {x_.mapped.back(), y_.mapped.back()};
}

QSize DesignLayout::sizeHint() const { return minimumSize(); }

void DesignLayout::invalidate() {
  solved_ = false;
  QLayout::invalidate();
}

namespace {

// The edges as they stand in a room larger by `extra`, which goes in before the edge `at`.
// A room smaller than the least (a frame that placed its child by hand) takes it from the
// same gap, down to a pixel; the other controls keep their sizes.
std::vector<int> Stretched(const std::vector<int>& edges, const std::vector<int>& mapped, int at, int extra) {
  std::vector<int> placed = mapped;
  const auto first = std::lower_bound(edges.begin(), edges.end(), at);
  if (extra == 0 || at < 0 || first == edges.begin() || first == edges.end()) return placed;
  const auto index = static_cast<size_t>(first - edges.begin());
  extra = std::max(extra, 1 - (mapped[index] - mapped[index - 1]));
  for (size_t i = index; i < edges.size(); ++i) placed[i] += extra;
  return placed;
}

size_t IndexOf(const std::vector<int>& edges, int edge) {
  return static_cast<size_t>(std::lower_bound(edges.begin(), edges.end(), edge) - edges.begin());
}

}  // namespace

void DesignLayout::setGeometry(const QRect& rect) {
  QLayout::setGeometry(rect);
  Solve();
  const std::vector<int> xs = Stretched(x_.edges, x_.mapped, stretchX_, rect.width() - x_.mapped.back());
  const std::vector<int> ys = Stretched(y_.edges, y_.mapped, stretchY_, rect.height() - y_.mapped.back());
  for (const Cell& cell : cells_) {
    const QRect& d = cell.design;
    const size_t a = IndexOf(x_.edges, d.x()), b = IndexOf(x_.edges, d.x() + d.width());
    const size_t c = IndexOf(y_.edges, d.y()), e = IndexOf(y_.edges, d.y() + d.height());
    // A stretching control fills its span; another takes what it needs, its design size or more.
    const QSize need = Need(cell);
    // A panel lines up with its column, whatever its own controls need.
    const bool fills = (cell.stretch & Qt::Horizontal) || (cell.item->widget() && cell.item->widget()->layout());
    const int width = fills ? xs[b] - xs[a] : need.width();
    const int height = (cell.stretch & Qt::Vertical) ? ys[e] - ys[c] : need.height();
    int left = xs[a];
    if (cell.centred) left = std::max(left, d.x() + (rect.width() - client_.width()) / 2);
    const QRect placed(rect.x() + left, rect.y() + ys[c], width, height);
    // Straight onto the widget: an item would bound it by its size policy's hint.
    if (QWidget* widget = cell.item->widget()) widget->setGeometry(placed);
    else cell.item->setGeometry(placed);
  }
  if (placed_) placed_();
}

void DesignLayout::addItem(QLayoutItem* item) { cells_.push_back({item, QRect(), {}}); }

QLayoutItem* DesignLayout::itemAt(int index) const {
  return index >= 0 && index < count() ? cells_[static_cast<size_t>(index)].item : nullptr;
}

QLayoutItem* DesignLayout::takeAt(int index) {
  if (index < 0 || index >= count()) return nullptr;
  QLayoutItem* item = cells_[static_cast<size_t>(index)].item;
  cells_.erase(cells_.begin() + index);
  invalidate();
  return item;
}

int DesignLayout::count() const { return static_cast<int>(cells_.size()); }

namespace design {

DesignLayout* LayoutOf(QWidget* owner) { return owner ? dynamic_cast<DesignLayout*>(owner->layout()) : nullptr; }

void Place(QWidget* widget, const QRect& twips, Qt::Orientations stretch) {
  widget->setProperty(kDesignSize, QSize(twips.width(), twips.height()));
  QWidget* parent = widget->parentWidget();
  DesignLayout* layout = LayoutOf(parent);
  if (!layout) layout = new DesignLayout(parent, parent->property(kDesignSize).toSize());
  layout->Add(widget, twips, stretch);
}

void GrowFrameToLeast(QWidget& child) {
  QMetaObject::invokeMethod(&child, [&child] {
    QWidget* frame = child.parentWidget();
    if (!frame || !child.layout() || frame->isMaximized() || frame->isMinimized()) return;
    child.layout()->activate();
    const QSize deficit = child.layout()->minimumSize().expandedTo(child.size()) - child.size();
    if (!deficit.isNull()) frame->resize(frame->size() + deficit);
  }, Qt::QueuedConnection);
}

void Place(QWidget* widget, int left, int top, int width, int height, Qt::Orientations stretch) {
  Place(widget, QRect(left, top, width, height), stretch);
}

}  // namespace design
