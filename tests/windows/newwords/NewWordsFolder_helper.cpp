/*
 * Builds a program folder on disk for the new-word tests and gives them short ways to sign in,
 * open the window and read what it shows. The Folder constructor writes the lessons, dictionary,
 * titles, sounds and default keys; a test then replaces single keys or lessons, which has to
 * happen before StartMain or OpenNewWords for the start to see them. EndOfPlay finds the clock
 * through a static pointer to the living Folder, so a test holds one Folder at a time.
 */
#include "NewWordsFolder.h"
#include "app/MainWindow.h"
#include "platform/Forms.h"
#include "platform/audio/AudioPlayer.h"
#include "platform/audio/InterfaceSound.h"
#include "windows/newwords/NewWordWindow.h"
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>

namespace newwordstest {

// A record is English, Chinese, a fixed field and four times, split by "#" and enclosed by "*".
// The times are two start and end pairs, one for each voice: for the desk sentence the second
// voice plays 1.1 to 1.7. A "☆" marks the word before it, so "o'clock☆" gives the word "clock".
const QString kLesson1 = QStringLiteral(
    "*A new☆ book.#一本新书。#000# #0.2#0.8#0.3#0.9"
    "*This is my desk☆ and my chair☆.#这是我的书桌和我的椅子。#000# #1.0#1.6#1.1#1.7"
    "*Tom looked☆ after☆ the dog.#汤姆照看了那条狗。#000# #1.8#2.4#1.9#2.5"
    "*It is five o'clock☆.#现在五点钟。#000# #2.6#3.2#2.7#3.3"
    "*Thank you very much☆.#非常感谢。#000# #3.3#3.9#3.35#3.95*");
const QString kLesson3 = QStringLiteral(
    "*Good morning☆.#早上好。#000# #0.2#0.8#0.3#0.9*Good night.#晚安。#000# #1.0#1.6#1.1#1.7*");

static const QString kUser = QStringLiteral("默认用户");
static Folder *s_folder = nullptr;

Folder::Folder()
{
    // The members, session included, already exist here; the files below are written after that
    // but before any sign-in.
    s_folder = this;
    // For lesson 3 the two patterns give \sound\1\3.mp3 and \sound\第1册\I-03.mp3; the fixed 0 suits
    // one-digit lessons only.
    for (const char *voice : {"\\sound\\1\\%1.mp3", "\\sound\\第1册\\I-0%1.mp3"})
        for (int lesson : {1, 3})
            dir.copyFixture(QStringLiteral("lessons/tone.mp3"), QString::fromUtf8(voice).arg(lesson));
    // All three share one recording, since LastEffect tells them apart by file name.
    for (const char *effect : {"type.wav", "wordright.wav", "wordwrong.wav"})
        dir.copyFixture(QStringLiteral("audio/beep.wav"), QStringLiteral("\\soundeffect\\") + QString::fromUtf8(effect));
    testsupport::WriteUserStore(dir);
    const QString base = QStringLiteral("\\user\\") + kUser + QLatin1Char('\\');
    for (const QString &ini : {QStringLiteral("\\set.ini"), base + QStringLiteral("set.ini")})
        dir.copyFixture(QStringLiteral("app/set.ini"), ini);
    dir.writeText936(QStringLiteral("\\review.sim"), QStringLiteral("^"));
    dir.writeText936(base + QStringLiteral("review.sim"), QStringLiteral("^"));
    // Entries read headword, phonetic in brackets, meaning, with "$" between them. "look after"
    // has empty brackets, so its card shows no phonetic, and "after" has no entry of its own.
    dir.writeText936(QStringLiteral("\\dkl.ocb"),
                     QStringLiteral("$new[njuː]adj. 新的$desk[desk]n. 书桌$chair[tʃeə]n. 椅子$look[lʊk]v. 看"
                                    "$look after[]照顾$clock[klɒk]n. 钟$much[mʌtʃ]adv. 很，非常$morning[ˈmɔːnɪŋ]n. 早晨$"));
    dir.writeText936(QStringLiteral("\\ab.scc"), QStringLiteral("$look after$"));
    dir.writeText936(QStringLiteral("\\Title\\1.knt"),
                     QStringLiteral("^Lesson 1 A new book 新书^Lesson 3 Good morning 早上好^"));
    setLesson(1, kLesson1);
    setLesson(3, kLesson3);
    setKey(QStringLiteral("课程"), QStringLiteral("书本"), QStringLiteral("1"));
    setKey(QStringLiteral("课程"), QStringLiteral("课文"), QStringLiteral("1"));
    setKey(QStringLiteral("课程"), QStringLiteral("名称"), QStringLiteral("Lesson 1 A new book 新书"));
    // Off, so the step past the last word returns to the first; tests of the next lesson switch it
    // on.
    setKey(QStringLiteral("发音方式"), QStringLiteral("自动跳转下一课"), QStringLiteral("0"));
    setNewWordKey(QStringLiteral("单词朗读次数"), QStringLiteral("2"));
    setNewWordKey(QStringLiteral("单词间隔时间"), QStringLiteral("1"));
    setNewWordKey(QStringLiteral("句子朗读次数"), QStringLiteral("2"));
    setNewWordKey(QStringLiteral("句子间隔时间"), QStringLiteral("0"));
    setNewWordKey(QStringLiteral("单词位置"), QStringLiteral("1"));
    setNewWordKey(QStringLiteral("词义缓出"), QStringLiteral("0"));
    setNewWordKey(QStringLiteral("播放模式"), QStringLiteral("1"));
    // Red is the low byte: 255 is QColor(255, 0, 0), while a green of 128 is stored as 128 * 256 =
    // 32768.
    setNewWordKey(QStringLiteral("单词标注色"), QStringLiteral("255"));
}

Folder::~Folder()
{
    // This runs before the members are destroyed, so the pointer is gone before the session and
    // the clock are.
    s_folder = nullptr;
}

void Folder::setKey(const QString &section, const QString &key, const QString &value)
{
    testsupport::SetUserKey(dir, kUser, section, key, value);
}

void Folder::setLesson(int lesson, const QString &text)
{
    // Both the user's copy and the program's template get the text, because the sign-in copies the
    // template in when the user's file is missing.
    const QString file = QStringLiteral("book\\1\\%1.knt").arg(lesson);
    dir.writeText936(QStringLiteral("\\user\\") + kUser + QLatin1Char('\\') + file, text);
    dir.writeText936(QLatin1Char('\\') + file, text);
}

void Folder::setWordSound(const QString &word, int bytes)
{
    // "morning" goes to \words\m\morning.wav. The content is only the letter x repeated, so the
    // file has the wanted size but holds no sound.
    dir.writeBytes(QStringLiteral("\\words\\%1\\%2.wav").arg(word.left(1), word), QByteArray(bytes, 'x'));
}

MainWindow *StartMain()
{
    return testsupport::SignIn(kUser);
}

NewWordWindow *OpenNewWords()
{
    MainWindow *main = StartMain();
    if (!main) return nullptr;
    main->openNewWordsWindow();
    NewWordWindow *f = Forms::find<NewWordWindow>();
    testsupport::Activate(f);
    return f;
}

QString CounterLine(NewWordWindow *f)
{
    return QStringList({f->captionLabels[8]->text(), f->wordCountLabel->text(), f->captionLabels[11]->text(), f->wordNumberLabel->text(),
                        f->captionLabels[12]->text()})
        .join(QLatin1Char(' '));
}

QStringList Tokens(NewWordWindow *f)
{
    QStringList s;
    for (int i = 1; i <= f->sentenceWordLabels.ubound(); ++i) s << f->sentenceWordLabels[i].caption;
    return s;
}

QStringList ColouredTokens(NewWordWindow *f)
{
    QStringList s;
    // Any colour but black counts, so this still works after a test changes the mark colour.
    for (int i = 1; i <= f->sentenceWordLabels.ubound(); ++i)
        if (f->sentenceWordLabels[i].fore != QColor(Qt::black)) s << f->sentenceWordLabels[i].caption;
    return s;
}

QString LastEffect()
{
    const QString name = platform::InterfaceSound::player()->fileName();
    return name.isEmpty() ? QString() : QFileInfo(name).fileName();
}

void EndOfPlay()
{
    // Needs a living Folder, whose clock it moves.
    testsupport::EndOfPlay(s_folder->clock);
}

} // namespace newwordstest
