// SPDX-FileCopyrightText: the Tavelo authors
// SPDX-License-Identifier: MIT
#include "platform/files/StandardFolders.h"
#include "testlib/Table.h"
#include "ui/LibraryRows.h"
#include "ui/ProviderDraft.h"
#include "ui/StorageText.h"

#include <QTemporaryDir>
#include <QTest>

using namespace tavelo;

namespace {

HistoryEntry entry(const QString &title, double position, double duration)
{
    HistoryEntry made;
    made.key = title;
    made.title = title;
    made.position = position;
    made.duration = duration;
    made.lastPlayed = QDateTime({2025, 3, 1}, {12, 0});
    return made;
}

/// "kind:title:size:time:action", empty ends left out, a line a row.
QStringList written(const QVariantList &rows)
{
    QStringList lines;
    for (const QVariant &row : rows) {
        QString line;
        for (const char *field : {"kind", "title", "size", "time", "action"})
            line += row.toMap().value(field).toString() + '|';
        while (line.endsWith('|'))
            line.chop(1);
        lines.append(line);
    }
    return lines;
}

} // namespace

class tst_ManageTexts : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_folder;

private Q_SLOTS:
    void initTestCase() { StandardFolders::relocate(m_folder.path()); }

    void steppers()
    {
        QCOMPARE(StorageText::autoClean(0), "Auto-clean cache: never");
        QCOMPARE(StorageText::autoClean(1), "Auto-clean cache older than 1 days");
        QCOMPARE(StorageText::cacheLimit(51'200), "Cache limit: 51200 MB");
        QCOMPARE(StorageText::cacheUse(-1, 2'000'000),
                 u"Cache in use: — · Free disk space: 2.0 MB"_qs);
        QCOMPARE(StorageText::freeSpace(-1), u"Free space: —"_qs);
    }

    void rowsOfTheLibrary()
    {
        const QStringList empty{"heading|Saved on this Mac",
                                "note|Nothing saved yet. Download a file from an Orvella item to "
                                "keep it here.",
                                "heading|History", "note|Nothing watched yet."};
        QCOMPARE(written(LibraryRows::of({}, {})), empty);

        const QList<SavedFile> saved{{QUrl::fromLocalFile("/a/New.Film.mp4"), 1'500'000, {}},
                                     {QUrl::fromLocalFile("/a/50%#1.mkv"), 0, {}}};
        const QList<HistoryEntry> history{
            entry("begun", 5, 3'600), entry("underway", 60, 3'600),  entry("at ten", 10, 3'600),
            entry("endless", 11, 0),  entry("nearly done", 95, 100), entry("not quite", 94.9, 100)};
        const QStringList filled{
            "heading|Saved on this Mac", "saved|New.Film|1.5 MB||Play",
            "saved|50%#1|0 bytes||Play", "heading|History",
            "entry|begun|||Play",        "entry|underway||1:00 / 1:00:00|Resume",
            "entry|at ten|||Play",       "entry|endless||0:11 / 0:00|Resume",
            "entry|nearly done|||Play",  "entry|not quite||1:34 / 1:40|Resume"};
        QCOMPARE(written(LibraryRows::of(saved, history)), filled);
    }

    // A film of the folder and one of the history may bear the name of a heading.
    void rowsHaveIdsOfTheirOwn()
    {
        const QVariantList rows = LibraryRows::of({{QUrl::fromLocalFile("/History"), 0, {}}},
                                                  {entry("History", 0, 0), entry("b", 0, 0)});
        QSet<QString> ids;
        for (const QVariant &row : rows)
            ids.insert(row.toMap()["id"].toString());
        QCOMPARE(ids.size(), rows.size());
    }

    void days_data()
    {
        const auto row = columns<QString, QString>("locale", "text");
        row("en_US", "en_US", "March 1, 2025");
        row("en_GB", "en_GB", "1 March 2025");
        row("de", "de_DE", u"1. März 2025"_qs);
        row("es", "es_ES", "1 de marzo de 2025");
        row("hu, weekday last", "hu_HU", u"2025. március 1."_qs);
        row("ja", "ja_JP", u"2025年3月1日"_qs);
    }

    void days()
    {
        QFETCH(QString, locale);
        QTEST(LibraryRows::dayText({2025, 3, 1}, QLocale(locale)), "text");
    }

    void draft_data()
    {
        const auto row = columns<QString, QString, bool>("name", "url", "acceptable");
        row("new", "", "", false);
        row("whole", "N", "http://localhost:9117/any/path", true);
        row("a space for a name", " ", "http://localhost", true);
        row("no name", "", "http://localhost", false);
        row("bare path", "N", "/api/v2.0", false);
        row("bare host and port", "N", "localhost:9117/api", false);
        row("no host", "N", "http:///api", false);
    }

    void draft()
    {
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(bool, acceptable);
        SettingsStore settings;
        settings.setProviders({});
        ProviderRegistry registry(settings);
        ProviderDraft draft;
        draft.setProperty("name", name);
        draft.setProperty("url", url);
        draft.setProperty("key", " k ");
        draft.setKind("none");
        QCOMPARE(draft.kind(), "torznab");
        draft.setKind("yts");
        QCOMPARE(draft.acceptable(), acceptable);
        QCOMPARE(draft.addTo(&registry), acceptable);
        QCOMPARE(settings.providers().size(), acceptable ? 1 : 0);
        if (!acceptable)
            return;
        const ProviderConfig added = settings.providers().constFirst();
        QVERIFY(!added.id.isNull() && added.enabled);
        QCOMPARE(added.name, name);
        QCOMPARE(added.baseURL, url);
        QCOMPARE(added.apiKey, " k ");
        QCOMPARE(StorageText::provider(added), u"YTS-compatible JSON · "_qs + url);
    }

    void providerWithoutItsKeys_data()
    {
        const auto row = columns<QString, QString>("base", "shown");
        row("nothing to hide", "https://h:9117/api/v2.0/indexers/all/results/torznab/api",
            "https://h:9117/api/v2.0/indexers/all/results/torznab/api");
        row("a query", "http://h/api?apikey=s3cret&t=&cat=2000",
            "http://h/api?apikey=•••&t=&cat=•••");
        row("a query without names", "http://h/api?s3cret", "http://h/api?•••");
        row("equals signs in a key", "http://h/api?k=czNj==#k=v", "http://h/api?k=•••#•••");
        row("user and password", "https://me:s3c@ret@h/api", "https://•••@h/api");
        row("a key for a folder", "http://h/torznab/0123456789abcdef0123/api",
            "http://h/torznab/•••/api");
        row("no URL", "h h?k=s3cret", "h h?k=•••");
    }
    void providerWithoutItsKeys()
    {
        QFETCH(QString, base);
        QFETCH(QString, shown);
        const auto config = ProviderConfig::create("N", ProviderKind::Yts, base);
        QCOMPARE(StorageText::provider(config), u"YTS-compatible JSON · "_qs + shown);
    }

    void kindsInOrder()
    {
        QStringList texts;
        for (const QVariant &kind : ProviderDraft::kinds())
            texts.append(kind.toMap()["text"].toString());
        QCOMPARE(texts, (QStringList{"Orvella", "ApiBay-compatible JSON", "YTS-compatible JSON",
                                     "Torznab (Jackett/Prowlarr)"}));
    }
};

QTEST_GUILESS_MAIN(tst_ManageTexts)
#include "tst_managetexts.moc"
