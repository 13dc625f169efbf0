// qel inspect: the Object Inspector on one component, made from its class or read
// from a form file, with the design package loaded from beside the libraries. Values
// are set through the rows' editors; the rows can be listed as JSON, the component
// saved as a form file and the inspector saved as a picture; without any of these it
// opens a window.
// Tested by tests/apps/qel/inspect_test.cpp.
#include <dlfcn.h>
#include <sys/stat.h>
#include <fstream>
#include <iostream>
#include <memory>
#include <CLI/CLI.hpp>
#include <nlohmann/json.hpp>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>
#include <QtWidgets/QFileDialog>
#include <QtWidgets/QHBoxLayout>
#include <QtWidgets/QLabel>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTreeWidget>
#include <QtWidgets/QVBoxLayout>
#include <QtWidgets/QWidget>
#include "cli_support.h"
#include "commands.h"
#include "designide/DesignPackages.h"
#include "designide/ObjInsp.h"
#include "rtl/Filer.h"
#include "rtl/Streams.h"
#include "rtl/TypInfo.h"
#include "vcl/Dialogs.h"
#include "vcl/Vcl.h"

namespace {

// The default design packages, in load order: the shared editors and controls, then the
// run-time suite's own (the About editor of its components), which builds on them.
constexpr const char* kDesignPackages[] = {"libdclqelshared_b6.so", "libdclqelhx20_b6.so"};

// Filled by the options AddInspectCommand binds to these fields and read by RunInspect. An empty
// string means the option was not given, so the checks in RunInspect work on emptiness alone.
struct TInspectSettings {
  std::string Class;
  std::string Form;
  std::string Package;
  bool NoPackage = false;
  std::vector<std::string> Sets;
  bool Rows = false;
  std::string Save;
  bool Text = false;
  std::string Screenshot;
  std::vector<std::string> Expand;
  // A window opens only when no output was asked for. --set, --expand and the package options do
  // not count: --class TButton --set Caption=Go still opens the window, with the caption already
  // changed.
  bool Interactive() const { return !Rows && Save.empty() && Screenshot.empty(); }
};

// The folder of the platform libraries qel-gui runs with (the build tree's lib/
// or the installed libdir), where the design package is built and installed.
std::string LibraryFolder() {
  // dladdr asks the dynamic linker which loaded object holds the address of LoadDesignPackage, so
  // the folder follows wherever that object was loaded from rather than a path fixed at build
  // time.
  Dl_info Info{};
  if (dladdr(reinterpret_cast<void*>(&LoadDesignPackage), &Info) == 0 || Info.dli_fname == nullptr) return ".";
  const std::string Path = Info.dli_fname;
  const std::size_t Slash = Path.rfind('/');
  // "/opt/qel/lib/libx.so" gives "/opt/qel/lib". A bare name without a slash falls back to the
  // current folder, as a failed lookup does.
  return Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash);
}

// True for whatever stat can reach, folders included, and false for a path that cannot be reached
// for some other reason than absence.
bool FileExists(const std::string& Path) {
  struct stat S{};
  return ::stat(Path.c_str(), &S) == 0;
}

// Turns the loader's Exception into a TUsageError naming the file, so a bad package ends the
// command the way bad input does.
void LoadPackageFile(const std::string& Path) {
  try {
    LoadDesignPackage(Path);  // stays loaded until exit: it uses Qt
  } catch (const Exception& E) {
    throw TUsageError("inspect: cannot load the design package " + Quote(Path) + ": " + E.Message());
  }
}

// --no-package wins, then an explicit package replaces the defaults, and otherwise the defaults
// load in array order. An explicit path is not tested for existence first, so a missing one is an
// error, while a missing default is passed over.
void LoadPackage(const TInspectSettings& S) {
  if (S.NoPackage) return;
  if (!S.Package.empty()) {
    LoadPackageFile(S.Package);
    return;
  }
  for (const char* Name : kDesignPackages) {
    const std::string Path = LibraryFolder() + "/" + Name;
    if (FileExists(Path)) LoadPackageFile(Path);  // a build without the GUI packages has none
  }
}

// A form file in binary form starts with the filer's signature; anything else is read
// as text.
std::unique_ptr<TComponent> ReadForm(const std::string& File) {
  // Read outside the try block, so a failure to read the file keeps its own message and only a
  // failure to parse it is reported as an unreadable form.
  const AnsiString Bytes = ReadWholeFile(File);
  try {
    TComponent* Root = nullptr;
    // A file shorter than four bytes cannot carry the signature and goes to the text reader, which
    // then decides whether it is acceptable.
    if (Bytes.size() >= 4 && Bytes.compare(0, 4, "QXF0") == 0) {
      TMemoryStream Stream;
      Stream.WriteBuffer(Bytes.data(), Int64(Bytes.size()));
      // Writing leaves the position behind the last byte, so without this step the reader would
      // start at the end and find nothing.
      Stream.SetPosition(0);
      Root = ReadComponent(&Stream, nullptr);
    } else {
      Root = ReadComponentResText(Bytes, nullptr);
    }
    // The raw root pointer gets its owner here; the caller frees the component.
    return std::unique_ptr<TComponent>(Root);
  } catch (const Exception& E) {
    throw TUsageError("inspect: cannot read the form file " + Quote(File) + ": " + E.Message());
  }
}

// Looks the class up by its registered name, so the classes and packages must be registered before
// the call; RunInspect does that first. A class may be registered without a factory, which gets
// its own message. The caller owns the result.
std::unique_ptr<TComponent> MakeComponent(const std::string& Name) {
  const TClassInfo* Class = GetClass(Name);
  if (Class == nullptr) throw TUsageError("inspect: unknown class " + Quote(Name));
  if (Class->Factory == nullptr) throw TUsageError("inspect: class " + Quote(Name) + " cannot be created");
  return std::unique_ptr<TComponent>(Class->Factory(nullptr));
}

// The counterpart of ReadForm: the whole form file as bytes in memory, in text or binary form.
// Building it apart from WriteFile lets serializing fail before the target file is opened and
// truncated.
AnsiString FormBytes(TComponent* C, bool Text) {
  if (Text) return ComponentToText(C);
  TMemoryStream Stream;
  WriteComponent(&Stream, C);
  // The size is passed explicitly because binary data may hold zero bytes, at which a plain C
  // string would end.
  return AnsiString(static_cast<const char*>(Stream.Memory()), std::size_t(Stream.Size()));
}

void WriteFile(const std::string& File, const AnsiString& Bytes) {
  std::ofstream Out(File, std::ios::binary | std::ios::trunc);
  if (Out) Out.write(Bytes.data(), std::streamsize(Bytes.size()));
  // Closing comes before the test because buffered bytes may reach the disk only now; a full disk
  // could otherwise go unnoticed. The one test below covers a failed open, write or close.
  Out.close();
  if (!Out) throw TUsageError("inspect: cannot write " + Quote(File));
}

// Entry N names attribute bit N, so the order must follow the flags' values and the length must
// match the loop bound in RowsJson. Attributes of 5, bits 0 and 2, give paValueList and paDialog.
const char* const kAttributeNames[] = {"paValueList", "paSubProperties", "paDialog", "paMultiSelect",
                                       "paAutoUpdate", "paSortList", "paReadOnly", "paRevertable"};

// The ordered JSON type keeps the keys as written here. Texts are converted to UTF-8 first because
// dump() throws on strings that are not valid UTF-8.
nlohmann::ordered_json RowsJson(const std::vector<TInspectorRow>& Rows) {
  nlohmann::ordered_json Out = nlohmann::ordered_json::array();
  for (const TInspectorRow& R : Rows) {
    nlohmann::ordered_json Names = nlohmann::ordered_json::array();
    // Bits from 8 upwards have no name here and show only in the number under "attributes".
    for (unsigned Bit = 0; Bit < 8; ++Bit)
      if (R.Attributes & (1u << Bit)) Names.push_back(kAttributeNames[Bit]);
    Out.push_back({{"name", AnsiToUtf8(R.Name)},
                   {"path", AnsiToUtf8(R.Path)},
                   {"value", AnsiToUtf8(R.Value)},
                   {"editor", R.EditorClass},
                   {"attributes", R.Attributes},
                   {"attribute_names", Names},
                   {"level", R.Level}});
  }
  return Out;
}

// Messages the editors would show go to the command's error instead.
class TMessageCatcher {
public:
  // Installs a handler that captures this object, so the catcher must stay at its address until
  // the destructor puts the previous handler back. Catchers that overlap must end in reverse
  // order.
  TMessageCatcher() {
    FOld = SetMessageBoxHandler([this](const TMessageBoxRequest& R) {
      // Only the first message is kept, and mrOk answers the box as if the user had closed it, so
      // the editor carries on without waiting.
      if (Message.empty()) Message = R.Text;
      return mrOk;
    });
  }
  ~TMessageCatcher() { SetMessageBoxHandler(FOld); }
  AnsiString Message;
private:
  TMessageBoxHandler FOld;
};

// Applies the items in the order given, so a later one can build on or override an earlier one.
// The first bad item throws; those before it stay applied to the component in memory.
void ApplySets(TObjectInspector& Inspector, const std::vector<std::string>& Sets) {
  for (const std::string& Item : Sets) {
    // The first equals sign splits the item, so the value may hold more of them: "Caption=a=b"
    // sets Caption to "a=b". "Caption=" sets an empty text, and "=x" is refused for want of a
    // name.
    const std::size_t Eq = Item.find('=');
    if (Eq == std::string::npos || Eq == 0)
      throw TUsageError("inspect: --set wants PROP=TEXT, not " + Quote(Item));
    const AnsiString Path = Item.substr(0, Eq);
    const AnsiString Text = Item.substr(Eq + 1);  // arguments are in the user's code page
    TPropertyEditorPtr Editor = Inspector.Editor(Path);
    if (Editor == nullptr) throw TUsageError("inspect: unknown property " + Quote(Path));
    if (Editor->GetAttributes() & paReadOnly)
      throw TUsageError("inspect: property " + Quote(Path) + " is read-only");
    // One catcher for each item, so a message belongs to the property being set. It is still alive
    // while the error text below is put together.
    TMessageCatcher Catcher;
    if (!Inspector.SetRowText(Path, Text))
      throw TUsageError("inspect: cannot set " + Quote(Path) + " to " + Quote(Text) + ": " +
                        AnsiToUtf8(Catcher.Message));
  }
}

// Runs after ApplySets in RunInspect. A row that cannot be expanded is an error rather than being
// ignored, so a mistyped path does not just yield fewer rows.
void ApplyExpand(TObjectInspector& Inspector, const std::vector<std::string>& Paths) {
  for (const std::string& P : Paths) {
    TPropertyEditorPtr Editor = Inspector.Editor(P);
    if (Editor == nullptr) throw TUsageError("inspect: unknown property " + Quote(P));
    if (!(Editor->GetAttributes() & paSubProperties))
      throw TUsageError("inspect: property " + Quote(P) + " has no sub-properties");
    Inspector.Expand(P);
  }
}

// The window of an interactive run: the inspector over the buttons.
class TInspectWindow {
public:
  TInspectWindow(std::unique_ptr<TComponent> Component) : FComponent(std::move(Component)) {
    FWindow.setWindowTitle("qel inspect");
    auto* Layout = new QVBoxLayout(&FWindow);
    // Giving a widget a new parent hides it in Qt, hence the explicit show() after it.
    FInspector.Widget()->setParent(&FWindow);
    FInspector.Widget()->show();
    Layout->addWidget(FInspector.Widget(), 1);
    auto* Buttons = new QHBoxLayout;
    auto* Open = new QPushButton("&Open...", &FWindow);
    auto* Save = new QPushButton("&Save...", &FWindow);
    auto* About = new QPushButton("&About...", &FWindow);
    Buttons->addWidget(Open);
    Buttons->addWidget(Save);
    Buttons->addStretch(1);
    Buttons->addWidget(About);
    Layout->addLayout(Buttons);
    QObject::connect(Open, &QPushButton::clicked, [this] { OpenForm(); });
    QObject::connect(Save, &QPushButton::clicked, [this] { SaveForm(); });
    QObject::connect(About, &QPushButton::clicked, [this] {
      MessageBox(nullptr, "qel inspect\nThe Object Inspector of the Qel Tools component suite, version " QELHX_VERSION ".",
                 "About qel inspect", MB_OK | MB_ICONINFORMATION);
    });
    // Needs the component taken over in the initializer list; it also replaces the plain title set
    // above with one naming the class.
    Select();
    FWindow.resize(380, 520);
  }
  TObjectInspector& Inspector() { return FInspector; }
  void Run() {
    FWindow.show();
    // Blocks until the last window is closed, Qt's default for leaving the event loop. Its result
    // is dropped, as RunInspect returns its own exit code.
    QApplication::exec();
  }
private:
  // Points the inspector at the component now held in FComponent, which must not be null because
  // its class name goes into the title.
  void Select() {
    FInspector.SetRoot(nullptr);
    FInspector.SetComponent(FComponent.get());
    FWindow.setWindowTitle(QString("qel inspect - ") + FComponent->ClassName());
  }
  void OpenForm() {
    const QString File = QFileDialog::getOpenFileName(&FWindow, "Open a form file");
    if (File.isEmpty()) return;
    try {
      // The new component is read completely before the current one is touched, so a damaged file
      // leaves the window as it was.
      std::unique_ptr<TComponent> C = ReadForm(File.toStdString());
      // The assignment below deletes the old component, so the inspector must let go of it first
      // or it would be left holding a dangling pointer.
      FInspector.SetSelection({});
      FComponent = std::move(C);
      Select();
    } catch (const std::exception& E) {
      // Qt does not support exceptions leaving a slot, so a failure ends here as a dialog and the
      // window stays usable.
      MessageDlg(E.what(), mtError, MsgDlgButtons({mbOK}));
    }
  }
  void SaveForm() {
    QString Filter;
    const QString File = QFileDialog::getSaveFileName(&FWindow, "Save the form file", QString(),
                                                      "Binary form (*.qxf);;Text form (*.txt)", &Filter);
    if (File.isEmpty()) return;
    try {
      // The chosen filter decides the format, not the extension typed. The test relies on the text
      // filter's label starting with "Text", so the two must change together.
      WriteFile(File.toStdString(), FormBytes(FComponent.get(), Filter.startsWith("Text")));
    } catch (const std::exception& E) {
      MessageDlg(E.what(), mtError, MsgDlgButtons({mbOK}));
    }
  }
  // Members are destroyed in reverse order: the inspector goes first, while the window holding its
  // widget and the component it shows still exist. Keep this order.
  std::unique_ptr<TComponent> FComponent;
  QWidget FWindow;
  TObjectInspector FInspector{nullptr};
};

// A picture of the inspector as it is laid out on its own.
void SaveScreenshot(TObjectInspector& Inspector, const std::string& File) {
  QWidget* W = Inspector.Widget();
  // Tall enough for the rows plus some room around them, at least 200: 10 rows of height 18 give
  // 12 * 18 + 40 = 256, while 3 rows give 130 and so 200.
  W->resize(420, std::max(200, Integer(Inspector.Rows().size() + 2) * Inspector.RowHeight() + 40));
  W->show();
  // Lets the pending show and resize take effect, so the column below is measured on a laid-out
  // view.
  QApplication::processEvents();
  // The names whole, the rest for the values.
  Inspector.View()->resizeColumnToContents(0);
  // Adds 8 pixels to the fitted width, with 160 as the least: a fitted 120 becomes 160, a fitted
  // 170 becomes 178.
  Inspector.SetNameColumnWidth(std::max(160, Inspector.NameColumnWidth() + 8));
  // No caret in the filter box and no current row: the grid as it reads.
  Inspector.View()->setCurrentItem(nullptr);
  Inspector.View()->setFocus();
  QApplication::processEvents();
  // A second round for work the first one left queued, so that the picture shows the final state.
  QApplication::processEvents();
  // The format is PNG whatever extension the file name has.
  if (!W->grab().save(QString::fromStdString(File), "PNG"))
    throw TUsageError("inspect: cannot write the screenshot " + Quote(File));
  W->hide();
}

// Qt's notes about the environment (no runtime folder, an offscreen platform's
// limits) would add lines to a run whose standard error carries only its own error.
void QuietQt(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
  (void)Context;
  if (Type == QtCriticalMsg || Type == QtFatalMsg) std::cerr << Message.toStdString() << '\n';
}

// Must run before the QApplication is made, since Qt reads QT_QPA_PLATFORM then. A platform set by
// the user wins over both choices below, and also skips the display test.
void ChoosePlatform(const TInspectSettings& S) {
  if (!S.Interactive()) qInstallMessageHandler(QuietQt);
  if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) return;
  // Runs that show nothing need no display and stay off the screen.
  if (!S.Interactive()) { qputenv("QT_QPA_PLATFORM", "offscreen"); return; }
  // Without this test Qt itself would abort the process when it finds no display, instead of the
  // command ending with its one-line error.
  if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
    throw TUsageError("inspect: no display to show the inspector on (set DISPLAY, or use --rows, --save or --screenshot)");
}

int RunInspect(const TInspectSettings& S) {
  // The two are equal when both are missing or both are given, so one comparison refuses both
  // cases.
  if (S.Class.empty() == S.Form.empty()) throw TUsageError("inspect: give one of --class and --form");
  if (S.NoPackage && !S.Package.empty()) throw TUsageError("inspect: --package and --no-package exclude each other");
  if (S.Text && S.Save.empty()) throw TUsageError("inspect: --text goes with --save");
  ChoosePlatform(S);
  // QApplication keeps references to the argument count and vector, so they must outlive it;
  // static storage ensures that.
  static int Argc = 1;
  static char Name[] = "qel";
  static char* Argv[] = {Name, nullptr};
  // Widgets may only exist while the application object does. Everything made below is declared
  // later and so destroyed earlier.
  QApplication App(Argc, Argv);
  RegisterVclClasses();
  RegisterInspectSamples();
  // Comes after the QApplication, because packages use Qt, and before the component is made, so
  // that classes and editors a package registers are known by then.
  LoadPackage(S);
  std::unique_ptr<TComponent> Component = S.Form.empty() ? MakeComponent(S.Class) : ReadForm(S.Form);

  if (S.Interactive()) {
    TInspectWindow Window(std::move(Component));
    // Set and expanded before Run shows the window, so a bad --set or --expand ends the command
    // without a window appearing.
    ApplySets(Window.Inspector(), S.Sets);
    ApplyExpand(Window.Inspector(), S.Expand);
    Window.Run();
    return kExitMatch;
  }
  TObjectInspector Inspector(nullptr);
  // Property paths are looked up in the inspector's rows, so the component must be selected before
  // anything is set or expanded.
  Inspector.SetComponent(Component.get());
  ApplySets(Inspector, S.Sets);
  ApplyExpand(Inspector, S.Expand);
  // Everything that can fail is done before anything is written.
  const AnsiString Saved = S.Save.empty() ? AnsiString() : FormBytes(Component.get(), S.Text);
  const std::string Rows = S.Rows ? RowsJson(Inspector.Rows()).dump(2) : std::string();
  if (!S.Screenshot.empty()) SaveScreenshot(Inspector, S.Screenshot);
  if (!S.Save.empty()) WriteFile(S.Save, Saved);
  // Standard output comes last: if the screenshot or the form file cannot be written, the
  // exception leaves it empty.
  if (S.Rows) std::cout << Rows << '\n';
  return kExitMatch;
}

}  // namespace

CLI::App* AddInspectCommand(CLI::App& App, std::function<int()>& Run) {
  // Shared because the options write into these fields during parsing, after this function has
  // returned. The copy held by Run keeps them alive, so Run must be kept until the parse is over.
  auto S = std::make_shared<TInspectSettings>();
  CLI::App* Cmd = App.add_subcommand("inspect", "Open the Object Inspector on a component");
  auto* Class = Cmd->add_option("--class", S->Class, "Create a component of this registered class (TQelRefine, TQelSearchFileGrep, TButton, "
                                "TQelEditorSample: a property for every design editor, ...)")->type_name("NAME");
  auto* Form = Cmd->add_option("--form", S->Form, "Read the component from this form file (binary or text)")->type_name("FILE");
  // Refuses both options together; that neither was given is found only in RunInspect.
  Class->excludes(Form);
  auto* Package = Cmd->add_option("--package", S->Package, "Load this design package instead of the default one")->type_name("PATH");
  auto* NoPackage = Cmd->add_flag("--no-package", S->NoPackage, "Load no design package");
  Package->excludes(NoPackage);
  // Bound to a vector, which keeps each given item in command-line order for ApplySets.
  Cmd->add_option("--set", S->Sets, "Set PROP=TEXT through the row's editor (SearchOptions.MatchCase=True for a "
                                    "sub-property); repeatable, applied in order")->type_name("PROP=TEXT");
  Cmd->add_flag("--rows", S->Rows, "Print the rows as a JSON array");
  auto* Save = Cmd->add_option("--save", S->Save, "Write the component to this form file (binary)")->type_name("FILE");
  Cmd->add_flag("--text", S->Text, "With --save: write the form file as text")->needs(Save);
  Cmd->add_option("--screenshot", S->Screenshot, "Save a PNG of the inspector")->type_name("PNG");
  Cmd->add_option("--expand", S->Expand, "Expand the row PROP (its sub-properties become rows); repeatable")->type_name("PROP");
  Cmd->footer(
      "The design packages libdclqelshared_b6.so (the shared editors and controls) and\n"
      "libdclqelhx20_b6.so (the About editor of the search components) are loaded from the folder\n"
      "of qel's libraries unless --package (that package only) or --no-package says otherwise; a\n"
      "build without them runs with the platform's editors.\n"
      "A package that does not load (the default one too, when its file is there) is an error.\n\n"
      "--rows prints one object per row shown: name (the editor's), path (names joined by dots from\n"
      "the top-level property), value (the editor's value text), editor (its class), attributes (the\n"
      "attribute bits as a number), attribute_names (the bits by name) and level (0 for top-level rows).\n"
      "Sub-property rows, set elements included, are shown when their row is expanded (--expand).\n\n"
      "Without --rows, --save or --screenshot it opens a window with the inspector.\n"
      "Bad input (an unknown class, property or value, a package that does not load, a damaged form\n"
      "file): one line on standard error, nothing on standard output, exit 2, nothing written.\n\n"
      "Example: qel inspect --no-package --class TQelRefine --set MatchCase=True --rows");
  // Set when the command is registered, not when it is chosen. The settings are read at the time
  // of the call, so the caller must parse first.
  Run = [S] { return RunInspect(*S); };
  return Cmd;
}
