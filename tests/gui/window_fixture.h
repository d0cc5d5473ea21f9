#pragma once

// Drives the real window, built from the real forms and theme, on the offscreen platform. Each
// test gets a new window and an empty store of remembered choices in a temporary folder.
#include <QComboBox>
#include <QDialog>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <memory>

#include "main_window.h"

QStringList sids(int first, int last);
QStringList item_ids(const QComboBox* picker);
QStringList lines_of(const QListWidget* list);
QByteArray read_file(const QString& path);
bool write_file(const QString& path, const QByteArray& content);

extern const QString resources;  // the project's own resource folder, ending in "/"

// Answers every message box that waits for an answer (the overwrite prompt, a file dialog's own
// warning) with the button of the caption given, or with its escape button, and keeps what each
// asked, so that no box is left to block a test. Boxes that only tell are left to the test.
class Prompt_answerer : public QObject {
  Q_OBJECT

 public:
  Prompt_answerer();
  void answer_with(const QString& caption) { this->caption = caption; }
  void reset();

  QStringList asked;            // the text of each box answered, in order
  QStringList default_buttons;  // the caption of each one's default button
  QList<QStringList> buttons;   // the captions of each one's buttons
  QStringList titles;

 private:
  void answer();

  QTimer timer;
  QString caption;
};

class Window_fixture : public QObject {
  Q_OBJECT

 protected:
  std::unique_ptr<Main_window> window;
  QTemporaryDir scratch;
  QTemporaryDir config_home;  // XDG_CONFIG_HOME for the whole run, never the user's own
  std::unique_ptr<QTemporaryDir> settings_folder;
  Prompt_answerer prompts;

  const Converter_panel& panel() const { return window->panel(); }
  QString path(const QString& name) const { return scratch.filePath(name); }

  void new_window();
  // Puts `content` in the user's profiles file (null: no file) and reads it as the window does at
  // start-up; returns what was wrong with it. Each test starts without a file.
  QString use_profiles_file(const QByteArray& content);
  QString profiles_file() const { return config_home.filePath(QStringLiteral("tabvox/profiles.toml")); }
  void select(QComboBox* picker, const QString& sid);
  void choose(const QString& source, const QString& target);
  void press_convert() { QTest::mouseClick(panel().convert, Qt::LeftButton); }

  QList<QMessageBox*> message_boxes() const;
  QString only_message() const;  // the text of the one open message box

  QDialog* open_dialog() const;  // a visible dialog other than a message box
  QWidget* overlay() const;
  QFileDialog* browse(QPushButton* button);
  void flush_deletions() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  void verify_modal(QDialog* dialog);
  void verify_closed();

 private slots:
  void initTestCase();
  void init();
  void cleanup();
};
