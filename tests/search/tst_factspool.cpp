// SPDX-License-Identifier: GPL-3.0-or-later
#include "search/FactsPool.h"

#include <QtTest>
#include <memory>
#include <thread>
#include <vector>

namespace {

FindData Named(const QString& name, quint64 size) {
    FindData fd;
    fd.name = name;
    fd.size = size;
    return fd;
}

} // namespace

class FactsPoolTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Small lists share their carver's block and a large one fills whole blocks; a block
    // serves again only once every list in it and the carver have let go.
    void blocksServeAgainOnlyWhenLetGo_data() {
        QTest::addColumn<int>("items");
        QTest::newRow("shared block") << 3;
        QTest::newRow("whole blocks and a rest") << 400;
        QTest::newRow("whole blocks only") << int(FactsList::PerBlock) * 3;
    }
    void blocksServeAgainOnlyWhenLetGo() {
        QFETCH(int, items);
        FactsPool pool;
        size_t made = 0;
        {
            FactsCarver carver(pool);
            auto a = std::make_unique<FactsList>();
            auto b = std::make_unique<FactsList>();
            a->Reserve(carver, size_t(items));
            b->Reserve(carver, size_t(items));
            for (int i = 0; i < items; ++i) {
                a->Add(quint32(i), Named(QStringLiteral("a%1").arg(i), quint64(i)));
                b->Add(quint32(i), Named(QStringLiteral("b%1").arg(i), quint64(i) * 2));
            }
            // While every block is held, another carver needs one more.
            made = pool.BlocksMade();
            FactsCarver other(pool);
            FactsList c;
            c.Reserve(other, 1);
            c.Add(0, Named(QStringLiteral("c"), 1));
            QVERIFY(pool.BlocksMade() > made);
            made = pool.BlocksMade();

            a.reset();
            // What is still held reads back unchanged, across the blocks it spans.
            QCOMPARE(b->size(), size_t(items));
            for (int i = 0; i < items; ++i) {
                const FactsList::Item& item = (*b)[size_t(i)];
                QCOMPARE(item.first, quint32(i));
                QCOMPARE(item.second.name, QStringLiteral("b%1").arg(i));
                QCOMPARE(item.second.size, quint64(i) * 2);
            }
        }
        // Everything let go: the same lists again are made of the same blocks.
        FactsCarver again(pool);
        FactsList d;
        FactsList e;
        d.Reserve(again, size_t(items));
        e.Reserve(again, size_t(items));
        d.Add(0, Named(QStringLiteral("d"), 0));
        QCOMPARE(pool.BlocksMade(), made);
    }

    // Lists made on reading threads and let go on another: the blocks come back to the pool and
    // serve every thread, so a walk's facts cost what is held at once, not all it ever read.
    void blocksLetGoOnAnotherThreadAreReused() {
        FactsPool pool;
        constexpr int Threads = 4;
        constexpr int Rounds = 30;
        constexpr int ListsPerRound = 40;
        size_t afterFirstRound = 0;
        for (int round = 0; round < Rounds; ++round) {
            std::vector<std::unique_ptr<FactsList>> lists(Threads * ListsPerRound);
            std::vector<std::thread> threads;
            for (int t = 0; t < Threads; ++t)
                threads.emplace_back([&, t] {
                    FactsCarver carver(pool);
                    for (int i = 0; i < ListsPerRound; ++i) {
                        auto list = std::make_unique<FactsList>();
                        const int items = 1 + (i * 7 + t) % 60;
                        list->Reserve(carver, size_t(items));
                        for (int k = 0; k < items; ++k)
                            list->Add(quint32(k), Named(QStringLiteral("f%1").arg(k), quint64(k)));
                        lists[size_t(t * ListsPerRound + i)] = std::move(list);
                    }
                });
            for (std::thread& thread : threads)
                thread.join();
            for (const auto& list : lists)
                QCOMPARE(list->operator[](list->size() - 1).second.name,
                         QStringLiteral("f%1").arg(list->size() - 1));
            lists.clear(); // let go on this thread
            if (round == 0)
                afterFirstRound = pool.BlocksMade();
        }
        QVERIFY(afterFirstRound > 0);
        // Threads take different blocks from round to round, so a few more may be made; had
        // none come back, thirty rounds would have made thirty times as many.
        QVERIFY2(pool.BlocksMade() <= afterFirstRound * 2,
                 qPrintable(QStringLiteral("%1 blocks made, %2 after the first round")
                                .arg(pool.BlocksMade())
                                .arg(afterFirstRound)));
    }
};

QTEST_GUILESS_MAIN(FactsPoolTest)
#include "tst_factspool.moc"
