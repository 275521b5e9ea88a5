#pragma once
// A small cabinet on drive C: and the frame started on it with the real file-list window,
// for the GUI tests of the file-list window and its dialogs.
//
//   C:\CAB\CABINET.DAT       folders 1 "Travel", 2 "Work"
//   C:\CAB\GENERAL\          (empty)
//   C:\CAB\FOLDER00.001\     one message of every kind, a plain file and a subdirectory
//   C:\CAB\FOLDER00.002\     (empty)
//   C:\CAB\OTHER\            a subdirectory that is not a folder
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QItemSelectionModel>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <gtest/gtest.h>
#include <stdexcept>
#include <string>
#include <vector>

#include "filelist/FileListForm.h"
#include "filelist/ListFixtures.h"
#include "shell/MainForm.h"
#include "support/gui/GuiHarness.h"

namespace listwin {

class FileListWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // the harness puts the default back
    gui.FileListFactory() = [](MainForm& frame) { return FileListForm::Open(frame, frame.Run()); };
    gui.MakeCabinet("CAB", {"Travel", "Work"});
    gui.Env().MakeDir("CAB/GENERAL");
    gui.Env().MakeDir("CAB/FOLDER00.002");
    gui.Env().MakeDir("CAB/OTHER");
    gui.Env().MakeDir("OUT");
    WriteFolderOne();
  }

  void WriteFolderOne() {
    using namespace listfixture;
    using fixture::MakeStamp;
    auto& env = gui.Env();
    env.WriteFile("CAB/FOLDER00.001/MAIL.MSG", Mail("Trip to Rome", "Alice", "Bob", MakeStamp(1995, 3, 14)));
    env.WriteFile("CAB/FOLDER00.001/FORUM.MSG", Mail("Best TRIPS of 1994", "Dave", "All", MakeStamp(1994, 12, 30), 2));
    env.WriteFile("CAB/FOLDER00.001/THREAD.MSG", Thread("Lobby chat", MakeStamp(1994, 11, 2)));
    env.WriteFile("CAB/FOLDER00.001/PLEX.MSG", Article("Infoplex notes", 4, MakeStamp(1993, 5, 6)));
    env.WriteFile("CAB/FOLDER00.001/ARTICLE.MSG", Article("Modems explained", 5, MakeStamp(1996, 7, 1)));
    env.WriteFile("CAB/FOLDER00.001/STORY.MSG", Story("Quake news", MakeStamp(1995, 1, 17)));
    env.WriteFile("CAB/FOLDER00.001/NOTES.TXT", "just some text");
    env.MakeDir("CAB/FOLDER00.001/SUB");
  }

  // The frame with settings pointing at C:\CAB\ (or lastDir) and the target C:\OUT\.
  FileListForm& Start(const std::string& lastDir = "C:\\CAB\\", const std::vector<std::string>& more = {}) {
    std::vector<std::string> lines = {"CabinetDir=C:\\CAB\\", "LastTargetDir=C:\\OUT\\", "LastDir=" + lastDir,
                                      "DateStyle=2"};
    lines.insert(lines.end(), more.begin(), more.end());
    gui.WriteSettings(lines);
    frame = &gui.StartFrame();
    form = gui.Find<FileListForm>("FileListForm");
    if (!form) throw std::runtime_error("the frame made no file-list window");
    list = gui.Find<QListView>("FileListBox", form);
    return *form;
  }

  // The captions of the list's lines (as bytes, so failures print them readably).
  using Captions = std::vector<std::string>;
  Captions Lines() const {
    Captions lines;
    for (int i = 0; i < Count(); ++i) lines.push_back(LineText(i).toStdString());
    return lines;
  }
  int Row(const QString& caption) const {
    for (int i = 0; i < Count(); ++i)
      if (LineText(i) == caption) return i;
    ADD_FAILURE() << "no line " << caption.toStdString();
    return -1;
  }
  // The lines of FileListBox as its model holds them.
  int Count() const { return list->model()->rowCount(); }
  QModelIndex LineIndex(int row) const { return list->model()->index(row, 0); }
  QString LineText(int row) const { return LineIndex(row).data(Qt::DisplayRole).toString(); }
  QIcon LineIcon(int row) const { return LineIndex(row).data(Qt::DecorationRole).value<QIcon>(); }
  bool LineSelected(int row) const { return list->selectionModel()->isSelected(LineIndex(row)); }
  bool NoLineSelected() const { return !list->selectionModel()->hasSelection(); }
  int CurrentLine() const { return list->currentIndex().row(); }
  QString Text(const char* name) const {
    QLabel* label = gui.Find<QLabel>(name, form);
    return label ? label->text() : QString("<missing>");
  }
  QPushButton* Button(const char* name) const { return gui.Find<QPushButton>(name, form); }
  QAction* FormAction(const char* name) const { return gui.Action(name, form); }

  // A mouse click (or double click) on a line, as the user does it.
  void ClickRow(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier) { MouseOnRow(row, modifiers, false); }
  void DoubleClickRow(int row) { MouseOnRow(row, Qt::NoModifier, true); }
  void ClickLine(const QString& caption) { ClickRow(Row(caption)); }
  void DoubleClickLine(const QString& caption) { DoubleClickRow(Row(caption)); }

  // The viewers open in the frame.
  int Viewers() const {
    int count = 0;
    for (QMdiSubWindow* sub : frame->MdiArea()->subWindowList())
      if (sub->widget() && sub->widget()->inherits("FileViewForm")) ++count;
    return count;
  }

  GuiHarness gui;
  MainForm* frame = nullptr;
  FileListForm* form = nullptr;
  QListView* list = nullptr;

 private:
  void MouseOnRow(int row, Qt::KeyboardModifiers modifiers, bool twice) {
    ASSERT_GE(row, 0);
    ASSERT_LT(row, Count());
    list->scrollTo(LineIndex(row));
    QWidget* viewport = list->viewport();
    QPointF at = QRectF(list->visualRect(LineIndex(row))).center();
    QPointF global = viewport->mapToGlobal(at);
    auto send = [&](QEvent::Type type, Qt::MouseButtons buttons) {
      QMouseEvent event(type, at, global, Qt::LeftButton, buttons, modifiers);
      QApplication::sendEvent(viewport, &event);
    };
    send(QEvent::MouseButtonPress, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
      send(QEvent::MouseButtonDblClick, Qt::LeftButton);
      send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    gui.ProcessEvents();
  }
};

}  // namespace listwin
