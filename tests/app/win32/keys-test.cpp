// The window's keyboard, through the system's input queue: Generate's state
// as the class name changes, Enter, Escape, the access letters, Tab and
// which button is the default.
#include "System.h"
#include "Text.h"
#include "WindowTest.h"

namespace {

using layout::EControl;

// These tests send keys with Press and Type, let Pump run the window's messages, and only then
// read the focus, texts, button styles or files, because a key has no effect until its messages
// are handled. Focus sets the starting control of a case, and GenerateEnabled and IsDefault read
// button state straight from the system. Tests that expect a message box create a TBoxAnswerer
// with its replies before the key that opens the box, and later count what it saw.
class Keys : public WindowTest {
protected:
    // Returns void because ASSERT_EQ leaves the function with a plain return. A failure here ends
    // only this helper, and the calling test goes on with its next line.
    void Focus(EControl control) {
        SetFocus(Control(control));
        Pump();
        ASSERT_EQ(Focused(), control);
    }
    bool GenerateEnabled() const { return IsWindowEnabled(Control(EControl::btnGenerate)); }
    bool IsDefault(EControl button) const {
        // The button's type is a number in the low bits, not a flag, so it is masked and compared
        // whole: BS_AUTOCHECKBOX is 3 and also contains the bit of BS_DEFPUSHBUTTON, 1.
        return (GetWindowLongW(Control(button), GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON;
    }
};

TEST_F(Keys, GenerateIsEnabledExactlyWhileTheClassNameHoldsText) {
    const HWND edit = Control(EControl::EditClass);
    EXPECT_FALSE(GenerateEnabled());
    Type(L"S");
    Pump();
    EXPECT_TRUE(GenerateEnabled());
    Press(VK_BACK);
    Pump();
    EXPECT_FALSE(GenerateEnabled());
    Type(L" ");  // a blank is text
    Pump();
    EXPECT_TRUE(GenerateEnabled());
    Press(VK_BACK);
    Pump();

    // Pasting, cutting and undoing change the text as typing does.
    ASSERT_TRUE(OpenClipboard(form->Handle()));
    // Must come before SetClipboardData: it frees the old contents and makes the window that
    // opened the clipboard its owner.
    EmptyClipboard();
    const std::wstring queue = L"Queue";
    // The clipboard needs movable memory and a terminated string: five letters and the terminator
    // make 12 bytes.
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (queue.size() + 1) * sizeof(wchar_t));
    memcpy(GlobalLock(memory), queue.c_str(), (queue.size() + 1) * sizeof(wchar_t));
    GlobalUnlock(memory);
    // Once this succeeds the system owns the memory, so the test must not free it.
    SetClipboardData(CF_UNICODETEXT, memory);
    // Closed before Ctrl+V, since the edit has to open the clipboard itself to paste.
    CloseClipboard();
    Press('V', {VK_CONTROL});
    Pump();
    EXPECT_EQ(Text(EControl::EditClass), L"Queue");
    EXPECT_TRUE(GenerateEnabled());
    // From 0 to -1 selects the whole text, so the cut leaves the edit empty and Generate has to go
    // disabled.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    Press('X', {VK_CONTROL});
    Pump();
    EXPECT_EQ(Text(EControl::EditClass), L"");
    EXPECT_FALSE(GenerateEnabled());
    Press('Z', {VK_CONTROL});
    Pump();
    EXPECT_EQ(Text(EControl::EditClass), L"Queue");
    EXPECT_TRUE(GenerateEnabled());
}

TEST_F(Keys, EnterWithoutAClassNameAndEscapeDoNothing) {
    TBoxAnswerer answerer;
    for (EControl at : {EControl::EditClass, EControl::EditBase, EControl::EditTemplate, EControl::PageControl1}) {
        Focus(at);
        Press(VK_RETURN);
        Press(VK_ESCAPE);
        Pump();
        EXPECT_EQ(Focused(), at) << layout::Spec(at).Name;
    }
    EXPECT_TRUE(answerer.Seen.empty());
    // The scratch folder's two starting files and nothing more, so any generated file would fail
    // the comparison.
    EXPECT_EQ(scratch->Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h"}));
    EXPECT_TRUE(IsWindowVisible(form->Handle()));
    EXPECT_FALSE(quit);
    // Still the starting text, so neither key typed into or cleared the edit.
    EXPECT_EQ(Text(EControl::EditTemplate), L"T");
}

TEST_F(Keys, EnterGeneratesFromTheEditsAndThePageButNotWithShiftCtrlOrAlt) {
    Type(L"Stack");
    Pump();
    // VK_MENU is Alt. The class name is already filled in, so a held key is the only thing that
    // can stop generation here.
    for (WORD held : {VK_SHIFT, VK_CONTROL, VK_MENU}) {
        Press(VK_RETURN, {held});
        Pump();
    }
    EXPECT_EQ(scratch->Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h"}));
    Press(VK_RETURN);
    Pump();
    EXPECT_EQ(scratch->Entries(), (std::vector<std::string>{"Morvane.c", "Morvane.h", "Stack.cpp", "Stack.hpp"}));

    // From the page control too; the files now exist, so the question comes.
    TBoxAnswerer answerer({TBoxAnswerer::Key(VK_ESCAPE), TBoxAnswerer::Key(VK_ESCAPE)});
    Focus(EControl::PageControl1);
    Press(VK_RETURN);
    Pump();
    // Two boxes came, so Escape on the first does not keep the second away. The assertion also
    // guards the index below.
    ASSERT_EQ(answerer.Seen.size(), 2u);
    EXPECT_EQ(answerer.Seen[0].Caption, L"Confirm");
}

TEST_F(Keys, EnterOnAButtonPressesThatButton) {
    Type(L"Stack");
    Pump();
    // Help: its box comes, and Enter on the box's OK closes it.
    {
        // Lives only in this block, so it is gone before Generate and Close are pressed.
        TBoxAnswerer answerer({TBoxAnswerer::Key(VK_RETURN)});
        Focus(EControl::btnHelp);
        Press(VK_RETURN);
        Pump();
        ASSERT_EQ(answerer.Seen.size(), 1u);
        EXPECT_EQ(answerer.Seen[0].Caption, L"win32-window-test");
    }
    EXPECT_EQ(Focused(), EControl::btnHelp);  // back where it was
    // Help wrote no file. Generate then brings the count from 2 to 4.
    EXPECT_EQ(scratch->Entries().size(), 2u);
    // Generate.
    Focus(EControl::btnGenerate);
    Press(VK_RETURN);
    Pump();
    EXPECT_EQ(scratch->Entries().size(), 4u);
    // Close.
    Focus(EControl::btnCancel);
    Press(VK_RETURN);
    Pump();
    EXPECT_TRUE(quit);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_FALSE(form->Handle());
}

TEST_F(Keys, AltWithAnAccessLetterFromAnywhereAndThePlainLetterOnAButton) {
    Type(L"Stack");
    Pump();
    // Each row starts at `from`, sends `key` with `held` down and expects the focus at `to`.
    struct {
        EControl from;
        WORD key;
        std::vector<WORD> held;
        EControl to;
    } const cases[] = {
        {EControl::EditClass, 'A', {VK_MENU}, EControl::EditBase},
        {EControl::EditBase, 'T', {VK_MENU}, EControl::EditTemplate},
        {EControl::EditTemplate, 'C', {VK_MENU}, EControl::EditClass},
        {EControl::PageControl1, 'T', {VK_MENU}, EControl::EditTemplate},
        {EControl::btnHelp, 'A', {VK_MENU}, EControl::EditBase},
        {EControl::btnCancel, 'T', {}, EControl::EditTemplate},
        {EControl::btnGenerate, 'A', {}, EControl::EditBase},
        {EControl::btnHelp, 'C', {VK_SHIFT}, EControl::EditClass},
        // Other letters: typed in an edit, nothing on a button.
        {EControl::btnHelp, 'G', {}, EControl::btnHelp},
        {EControl::EditBase, 'X', {VK_MENU}, EControl::EditBase},
    };
    for (const auto& c : cases) {
        // The key codes of letters equal their ASCII capitals, so the cast gives a readable name
        // for a failed row.
        const std::string what = std::string(layout::Spec(c.from).Name) + " key " + static_cast<char>(c.key);
        Focus(c.from);
        Press(c.key, c.held);
        Pump();
        EXPECT_EQ(Focused(), c.to) << what;
    }
    // Nothing typed by any of them; the edit entered from the keyboard has
    // its text selected, so typing replaces it.
    EXPECT_EQ(Text(EControl::EditClass), L"Stack");
    EXPECT_EQ(Text(EControl::EditBase), L"");
    EXPECT_EQ(Text(EControl::EditTemplate), L"T");
    Press('T', {VK_MENU});
    Type(L"Item");
    Pump();
    // Had the old "T" not been selected, it would still stand beside the new text.
    EXPECT_EQ(Text(EControl::EditTemplate), L"Item");
    // In an edit a plain letter is typed.
    Focus(EControl::EditBase);
    Type(L"c");
    Pump();
    EXPECT_EQ(Focused(), EControl::EditBase);
    EXPECT_EQ(Text(EControl::EditBase), L"c");
    // Letting Alt go leaves the keyboard with the window, not its menu.
    Press('A', {VK_MENU});
    Type(L"List");
    Pump();
    // The "c" typed before is replaced too, though the focus was already in this edit when Alt+A
    // came.
    EXPECT_EQ(Text(EControl::EditBase), L"List");
}

TEST_F(Keys, TabAndShiftTabFollowTheTabOrderPassingDisabledGenerate) {
    // One full round from the class name back to it, with btnGenerate left out because it is
    // disabled while that edit is empty.
    const std::vector<EControl> withoutGenerate = {EControl::EditBase,  EControl::EditTemplate, EControl::btnCancel,
                                                   EControl::btnHelp,   EControl::PageControl1, EControl::EditClass};
    for (EControl expected : withoutGenerate) {
        Press(VK_TAB);
        Pump();
        EXPECT_EQ(Focused(), expected) << layout::Spec(expected).Name;
    }
    // The round ended in the class name, so this text lands there and enables Generate, which
    // makes the way back seven stops instead of six.
    Type(L"Stack");
    Pump();
    const std::vector<EControl> backwards = {EControl::PageControl1, EControl::btnHelp,      EControl::btnCancel,
                                             EControl::btnGenerate,  EControl::EditTemplate, EControl::EditBase,
                                             EControl::EditClass};
    for (EControl expected : backwards) {
        Press(VK_TAB, {VK_SHIFT});
        Pump();
        EXPECT_EQ(Focused(), expected) << layout::Spec(expected).Name;
    }
    // Tabbed into, an edit's text is selected.
    DWORD start = 1, end = 0;
    SendMessageW(Control(EControl::EditClass), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    EXPECT_EQ(start, 0u);
    // The selection runs from 0 to 5, all of "Stack". The starting values 1 and 0 could not pass
    // if the message wrote nothing.
    EXPECT_EQ(end, 5u);
}

TEST_F(Keys, TheFocusedButtonIsTheDefaultOneElsewhereGenerate) {
    Type(L"Stack");
    Pump();
    EXPECT_TRUE(IsDefault(EControl::btnGenerate));
    Focus(EControl::btnHelp);
    EXPECT_TRUE(IsDefault(EControl::btnHelp));
    EXPECT_FALSE(IsDefault(EControl::btnGenerate));
    Press(VK_TAB, {VK_SHIFT});
    Pump();
    EXPECT_TRUE(IsDefault(EControl::btnCancel));
    EXPECT_FALSE(IsDefault(EControl::btnHelp));
    // Moves from a button to an edit, which hands the default back to Generate.
    Press('C', {VK_MENU});
    Pump();
    EXPECT_TRUE(IsDefault(EControl::btnGenerate));
    EXPECT_FALSE(IsDefault(EControl::btnCancel));
}

TEST_F(Keys, TheFocusComesBackWhereItWasAfterTheWindowWasInactive) {
    Focus(EControl::EditTemplate);
    // Drops any selection and puts the caret after the "T", a state that the final "TX" can tell
    // from a selected text, which would give "X".
    Press(VK_END);
    Pump();
    {
        TBoxAnswerer answerer({TBoxAnswerer::Key(VK_ESCAPE)});
        // Sends the button's click notification directly. A real click would first move the focus
        // to the button, and the edit would no longer be the place to return to.
        SendMessageW(GetParent(Control(EControl::btnHelp)), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(Control(EControl::btnHelp)), BN_CLICKED),
                     reinterpret_cast<LPARAM>(Control(EControl::btnHelp)));
        Pump();
        ASSERT_EQ(answerer.Seen.size(), 1u);
    }
    Pump();
    EXPECT_EQ(Focused(), EControl::EditTemplate);
    Type(L"X");
    Pump();
    EXPECT_EQ(Text(EControl::EditTemplate), L"TX");
}

TEST_F(Keys, F1OpensTheGuideFromAnywhereButNotWithAModifier) {
    for (EControl at : {EControl::EditClass, EControl::PageControl1, EControl::btnHelp}) {
        // Emptied each round, since the comparison allows exactly one opened path.
        opened.clear();
        Focus(at);
        Press(VK_F1);
        Pump();
        EXPECT_EQ(opened, (std::vector<std::string>{platform::ProgramFolder() + "\\guide.html"}))
            << layout::Spec(at).Name;
    }
    opened.clear();
    Focus(EControl::EditClass);
    Press(VK_F1, {VK_SHIFT});
    Pump();
    EXPECT_TRUE(opened.empty());
}

}  // namespace
