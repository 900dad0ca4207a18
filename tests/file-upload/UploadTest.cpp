// The upload loop against the central-server stand-in: whole uploads, the
// effect of each reply, pause, cancel and stop mid-transfer, and the faults
// that must leave an entry as it was.

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "FileUploader.h"
#include "QueueDir.h"
#include "Sha1.h"
#include "TestServer.h"

namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;
using Clock = std::chrono::steady_clock;

// Drives a real FileUploader against one TestServer that the whole suite shares. A typical test
// writes a queue folder, adds a file to it, plants faults on the server, runs one loop cycle and
// then compares three things: the captured console text, the flags left in the entry's description
// and what the server stored or logged. The order matters: faults go in before the cycle they
// should affect, and start_loop comes once before the cycles of an uploader. Because the server
// outlives each test, faults are cleared on both sides of it and logged requests are picked out by
// entry id.
class UploadTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { server_ = new TestServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A fatal assertion in SetUp makes GoogleTest skip the test body, so a server without a
        // port gives one clear message instead of a string of failed transfers.
        ASSERT_GT(server_->port(), 0) << "the test server did not start";
        server_->clearFaults();
    }
    void TearDown() override { server_->clearFaults(); }

    // A queue with chunks of `chunk` bytes sending to the server.
    std::unique_ptr<QueueDir> queue(int chunk) {
        // The queue's settings are two lines ending in CRLF. Tests pick a small chunk size such as
        // 1000 so that a few thousand bytes already make several chunks.
        return std::make_unique<QueueDir>("chunk_size=" + std::to_string(chunk) +
                                          "\r\ntarget_url=" + server_->url("/upload") + "\r\n");
    }

    // Queues a file of `size` bytes; its id.
    static std::string queued(const QueueDir& q, std::size_t size, unsigned seed) {
        const std::string data = q.makeData("envio.7z", size, seed);
        // This uploader is gone when the function returns; the tests send with another one, so the
        // entry has to be complete in the queue folder by then. The id is filled in by add().
        FileUploader up;
        std::string id;
        testing::internal::CaptureStdout();
        EXPECT_EQ(0, up.add(data, id));
        testing::internal::GetCapturedStdout();
        return id;
    }

    // One cycle of a started loop; what it printed.
    static std::string cycle(FileUploader& up) {
        // Calls no start_loop, so the uploader must already have been through startAndCycle() or
        // cycleWhile(). GoogleTest allows one stdout capture at a time, so this must not be called
        // inside another capture.
        testing::internal::CaptureStdout();
        up.loop_cycle();
        return testing::internal::GetCapturedStdout();
    }
    static std::string startAndCycle(FileUploader& up) {
        testing::internal::CaptureStdout();
        EXPECT_TRUE(up.start_loop());
        up.loop_cycle();
        return testing::internal::GetCapturedStdout();
    }

    // The flags of a description: whole file first, then each chunk.
    static std::string flags(const std::string& meta) {
        // The first two lines of a description are skipped; in each later line the flag is the one
        // character after the last space. A file of 2500 bytes in chunks of 1000 thus gives four
        // characters, and "1101" means announced, chunk 0 sent, chunk 1 pending, chunk 2 sent.
        std::istringstream in(readAll(meta));
        std::string line;
        std::string out;
        for (int n = 0; std::getline(in, line); ++n)
            if (n >= 2) out += line.substr(line.find_last_of(' ') + 1, 1);
        return out;
    }
    // Rewrites the flags of a description (same format as flags()).
    static void setFlags(const std::string& meta, const std::string& wanted) {
        std::istringstream in(readAll(meta));
        std::string line;
        std::string out;
        for (int n = 0; std::getline(in, line); ++n) {
            if (n >= 2) line[line.find_last_of(' ') + 1] = wanted.at(static_cast<std::size_t>(n - 2));
            out += line + "\n";
        }
        std::ofstream(meta, std::ios::binary | std::ios::trunc) << out;
    }

    // An entry of one 1 MiB chunk, with a server that takes ten seconds to
    // read it.
    std::unique_ptr<QueueDir> slowChunk(unsigned seed, std::string& id) {
        // File size and chunk size are equal, hence a single chunk. At 100000 bytes a second its
        // 1048576 bytes need over ten seconds, which is why callers can take a finish within four
        // seconds as proof that the transfer was cut off.
        auto q = queue(1048576);
        id = queued(*q, 1048576, seed);
        server_->setFaults(R"([{"path": "/upload", "kind": "throttle", "rate": 100000}])");
        return q;
    }

    static std::string joined(const std::string& id) {
        return server_->stateFile("uploads/" + id + "/joined");
    }

    // The logged requests of one command that mention `id`.
    static std::vector<std::string> requestsOf(const std::string& command, const std::string& id) {
        // Matches the command as the log writes it, a name and value pair, so the word turning up
        // elsewhere in a line does not count. The id then separates this entry from those of other
        // tests on the same server.
        std::vector<std::string> found;
        for (const std::string& line : server_->requestLog())
            if (line.find("[\"command\", \"" + command + "\"]") != std::string::npos &&
                line.find(id) != std::string::npos)
                found.push_back(line);
        return found;
    }

    // Whether the server joined exactly the bytes of `file`.
    static bool arrived(const std::string& id, const std::string& file) {
        // Two empty contents compare equal, so for a file of 0 bytes it is the existence check
        // that shows the server joined anything.
        return std::filesystem::exists(joined(id)) && readAll(joined(id)) == readAll(file);
    }

    static TestServer* server_;
};

TestServer* UploadTest::server_ = nullptr;

TEST_F(UploadTest, WholeFileArrivesAndMovesToSent) {
    struct Case {
        std::size_t size;
        int chunk;
        std::vector<std::string> replies;
    };
    // One reply to the announcement, then one per chunk, the last being 200. 2500000 bytes make
    // two chunks of 1048576 and one of 402848, so four replies; an empty file still sends one
    // chunk, so two.
    const std::vector<Case> cases = {
        {2500000, 1048576, {"Response: 100", "Response: 203", "Response: 203", "Response: 200"}},
        {0, 1048576, {"Response: 100", "Response: 200"}},
        {100000, 65536, {"Response: 100", "Response: 203", "Response: 200"}},  // not a multiple of curl's reads
    };
    unsigned seed = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        auto q = queue(c.chunk);
        const std::string id = queued(*q, c.size, ++seed);
        FileUploader up;
        const std::string out = startAndCycle(up);

        std::vector<std::string> replies;
        std::istringstream lines(out);
        // Keeps only lines that begin with "Response: "; rfind with position 0 is a prefix test.
        // Comparing the whole list also catches an extra, missing or reordered request.
        for (std::string line; std::getline(lines, line);)
            if (line.rfind("Response: ", 0) == 0) replies.push_back(line);
        EXPECT_EQ(c.replies, replies) << out;
        EXPECT_TRUE(arrived(id, q->file("envio.7z")));
        EXPECT_TRUE(q->list().empty());
        EXPECT_EQ((std::vector<std::string>{id + ".file", id + ".meta"}), q->list("sent"));
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a mismatch,
        // up to 2500000 bytes each.
        EXPECT_TRUE(readAll(q->sent(id + ".file")) == readAll(q->file("envio.7z")));
        // Replies and flags are equal in number: the announcement pairs with the whole-file flag
        // and each chunk reply with its chunk flag. Three chunks therefore end as "1111".
        EXPECT_EQ(std::string(c.replies.size(), '1'), flags(q->sent(id + ".meta")));
    }
}

TEST_F(UploadTest, RequestsCarryTheirFieldsInOrder) {
    auto q = queue(1000);
    const std::string id = queued(*q, 1500, 3);
    FileUploader up;
    startAndCycle(up);
    const std::vector<std::string> adds = requestsOf("add", id);
    // Fatal, since adds[0] is read below and would be out of range on an empty list.
    ASSERT_EQ(1u, adds.size());
    // Measured after the upload, yet compared with the size sent in the announcement at its start.
    // That holds only while flag updates overwrite a character and leave the description's length
    // alone.
    const std::size_t metaSize = std::filesystem::file_size(q->sent(id + ".meta"));
    EXPECT_NE(std::string::npos,
              adds[0].find("\"fields\": [[\"command\", \"add\"], [\"file\", {\"filename\": \"" + id +
                           ".meta\", \"size\": " + std::to_string(metaSize) +
                           ", \"type\": \"application/octet-stream\"}]]"))
        << adds[0];
    // The two commands order their fields differently: an announcement puts the command before the
    // file, a chunk puts it after. Chunk file names count from 0, and 1500 bytes in chunks of 1000
    // give sizes 1000 and 500.
    const std::vector<std::string> uploads = requestsOf("upload", id);
    ASSERT_EQ(2u, uploads.size());
    for (int i = 0; i < 2; ++i)
        EXPECT_NE(std::string::npos,
                  uploads[i].find("\"fields\": [[\"file\", {\"filename\": \"" + id + "." + std::to_string(i) +
                                  ".file\", \"size\": " + (i == 0 ? "1000" : "500") +
                                  ", \"type\": \"application/octet-stream\"}], [\"command\", \"upload\"]]"))
            << uploads[i];
}

struct ReplyCase {
    const char* what;
    const char* command;   // the request that gets the reply
    const char* reply;
    const char* before;    // flags: whole file, then the three chunks
    const char* after;     // in the queue; "sent" when moved to the sent folder
    // Text that must appear somewhere in the output. An empty string is found in any text, so such
    // a row checks only the flags.
    const char* printed;
};

TEST_F(UploadTest, EachReplyChangesTheEntryAsItSays) {
    // The first flag of "before" decides which request goes out first: 0 leads to an announcement,
    // 1 straight to the first pending chunk, so it has to agree with "command". In "109 0,2" the
    // indexes count from 0 while the console counts from 1: 0111 becomes 1010, with the file
    // announced, chunks 0 and 2 pending again and chunk 1 untouched. In "202 1" chunk 0 is marked
    // sent and chunk 1 pending, turning 1011 into 1101.
    const std::vector<ReplyCase> cases = {
        {"109 re-marks the listed chunks", "add", "109 0,2", "0111", "1010", "Mark chunk 3/3 for resending\n"},
        {"109 alone marks none", "add", "109", "0110", "1110", ""},
        {"109 beyond the chunks", "add", "109 7, 99999999999999999999", "0110", "1110", ""},
        {"202 to chunk 0", "upload", "202 1", "1011", "1101", "Mark chunk 2/3 for resending\n"},
        {"203 with a blank and a word", "upload", " 203 x", "1001", "1101", ""},
        {"206 as 203", "upload", "206", "1001", "1101", ""},
        {"a letter first", "upload", "Hola", "1001", "1001", "Malformed server response\n"},
        {"an unknown code", "upload", "250", "1001", "1001", "Malformed server response\n"},
        {"an add code to an upload", "upload", "100", "1001", "1001", "Malformed server response\n"},
        {"102 changes nothing", "add", "102", "0000", "0000", "Received FU_ADD_COULDNT_MOVE_FILE\n"},
        {"106 moves at once", "add", "106", "0000", "sent", ""},
        {"200 moves at once", "upload", "200", "1011", "sent", ""},
        {"201 announces again", "upload", "201", "1011", "0111", "Prev hash="},
        {"207 announces again", "upload", "207", "1011", "0011", "Regenerate..."},
    };
    unsigned seed = 100;
    for (const ReplyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The first fault supplies the reply under test and the second answers the requests after
        // it with HTTP 500. Those change no flags, so the state at the end of the cycle is the
        // work of that one reply. Without the second, the loop would go on sending and hide the
        // effect.
        server_->setFaults(std::string("[{\"field\": {\"command\": \"") + c.command + "\"}, \"kind\": \"text\", \"body\": \"" +
                           c.reply + "\"}, {\"kind\": \"status\", \"status\": 500, \"count\": 0}]");
        auto q = queue(1000);
        const std::string id = queued(*q, 2500, ++seed);
        const std::string meta = q->pending(id + ".meta");
        setFlags(meta, c.before);
        FileUploader up;
        const std::string out = startAndCycle(up);
        EXPECT_NE(std::string::npos, out.find(c.printed)) << out;
        if (std::string(c.after) == "sent") {
            EXPECT_TRUE(q->list().empty());
            // All flags end up set even where chunks were never sent: 106 arrives with 0000 and
            // 200 with 1011, and both finish as 1111.
            EXPECT_EQ("1111", flags(q->sent(id + ".meta")));
            // A 106 answers the announcement, so the entry must move before any chunk is even
            // attempted.
            if (std::string(c.command) == "add") {
                EXPECT_EQ(std::string::npos, out.find("Will upload")) << out;
            }
        } else {
            EXPECT_EQ(c.after, flags(meta)) << out;
            EXPECT_EQ((std::vector<std::string>{id + ".file", id + ".meta"}), q->list());
        }
    }
}

TEST_F(UploadTest, WrongChunkHashIsCorrectedAndTheChunkResent) {
    auto q = queue(1000);
    const std::string id = queued(*q, 2500, 7);
    const std::string meta = q->pending(id + ".meta");
    std::string text = readAll(meta);
    // Hash of the second chunk, bytes 1000 to 1999, worked out from the source file so that it
    // does not depend on what the description says.
    const std::string right = Sha1::ofText(readAll(q->file("envio.7z")).substr(1000, 1000));
    const std::size_t at = text.find(right);
    ASSERT_NE(std::string::npos, at);
    // Forty characters replace forty, so the rest of the description keeps its layout and only
    // this hash is wrong.
    text.replace(at, 40, std::string(40, 'E'));
    std::ofstream(meta, std::ios::binary | std::ios::trunc) << text;

    FileUploader up;
    std::string out = startAndCycle(up);
    EXPECT_NE(std::string::npos, out.find("Response: 204")) << out;
    EXPECT_NE(std::string::npos, out.find("Correcting hash: ok")) << out;
    // Chunk 1 stays pending after its hash is corrected, while the same cycle carries on and sends
    // chunk 2. The resend is left to the next cycle.
    EXPECT_EQ("1101", flags(meta));
    EXPECT_NE(std::string::npos, readAll(meta).find(right));
    const std::vector<std::string> corrections = requestsOf("correct", id);
    ASSERT_EQ(1u, corrections.size());
    EXPECT_NE(std::string::npos, corrections[0].find("[\"upload_id\", \"" + id + "\"], [\"chunk_index\", \"1\"], [\"hash\", \"" + right + "\"]"));

    // Only chunk 1 is still pending here, so its reply is the final 200 and the server can join
    // the file.
    out = cycle(up);
    EXPECT_NE(std::string::npos, out.find("Response: 200")) << out;
    EXPECT_TRUE(arrived(id, q->file("envio.7z")));
}

// Faults of the line or the server leave the entry as it was, and the
// next cycle sends it whole.
TEST_F(UploadTest, FailedRequestsLeaveTheEntryAndAreRetried) {
    struct Case {
        const char* what;
        std::string fault;
        bool failed;       // a failed request, else an unusable reply
        std::string code;  // of the failed request, when it is sure
    };
    // Most faults select requests by the "upload" command and so spare the announcement. The
    // mid-request drop selects by path, which both share, and needs "skip": 1 to let the
    // announcement by. The codes are libcurl's: 52 for an empty reply, 18 for a partial one, 28
    // for a timeout. An empty code accepts whichever one is printed.
    const std::vector<Case> cases = {
        {"HTTP 500", R"({"field": {"command": "upload"}, "kind": "status", "status": 500, "count": 0})", false, ""},
        {"malformed text", R"({"field": {"command": "upload"}, "kind": "text", "body": "<html>", "count": 0})", false, ""},
        {"drop after the request", R"({"field": {"command": "upload"}, "kind": "drop", "count": 0})", true, "52"},
        // Reset or closed while sending: which one the client sees varies.
        {"drop mid-request", R"({"path": "/upload", "kind": "drop", "after": 300, "skip": 1, "count": 0})", true, ""},
        {"reply cut short", R"({"field": {"command": "upload"}, "kind": "cut", "count": 0})", true, "18"},
        {"silent server", R"({"field": {"command": "upload"}, "kind": "delay", "seconds": 3, "count": 0})", true, "28"},
    };
    unsigned seed = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto q = queue(1000);
        const std::string id = queued(*q, 1000, ++seed);
        const std::string meta = q->pending(id + ".meta");
        // The announcement goes through, the chunk meets the fault.
        server_->setFaults("[" + c.fault + "]");
        FileUploader up;
        // The one-second limit is what ends the silent server case, whose reply is held back for
        // three seconds; the other two limits are too long to come into play there.
        up.set_request_limits(seconds(10), seconds(1), seconds(600));
        const std::string out = startAndCycle(up);
        // The file counts as announced and its only chunk as pending, so the retry below has just
        // the chunk to send.
        EXPECT_EQ("10", flags(meta)) << out;
        if (c.failed)
            EXPECT_NE(std::string::npos, out.find("chunk 1/1 failed with code " + c.code)) << out;
        else
            EXPECT_NE(std::string::npos, out.find("Malformed server response")) << out;
        EXPECT_EQ((std::vector<std::string>{id + ".file", id + ".meta"}), q->list());

        server_->clearFaults();
        cycle(up);
        EXPECT_TRUE(arrived(id, q->file("envio.7z")));
        EXPECT_TRUE(q->list().empty());
    }
}

TEST_F(UploadTest, MissingCopyFailsTheRequestWithoutSending) {
    auto q = queue(1000);
    const std::string id = queued(*q, 1500, 9);
    const std::string meta = q->pending(id + ".meta");
    // Marks the file as announced, so the first request of the cycle is a chunk, the one that
    // needs the copy removed below.
    setFlags(meta, "100");
    std::filesystem::remove(q->pending(id + ".file"));
    // Counted before the cycle; the same count afterwards shows that nothing reached the server,
    // not even a request without its body. Code 26 is libcurl's read error.
    const std::size_t requests = server_->requestLog().size();
    FileUploader up;
    const std::string out = startAndCycle(up);
    EXPECT_NE(std::string::npos, out.find("chunk 1/2 failed with code 26")) << out;
    EXPECT_EQ("100", flags(meta));
    EXPECT_EQ(requests, server_->requestLog().size());
}

// Runs one cycle on another thread while `during` acts on the queue from
// this one, once the first chunk transfer is under way; how long it took.
Clock::duration cycleWhile(FileUploader& up, const QueueDir& q, const std::string& id,
                           const std::function<void()>& during, std::string& out) {
    testing::internal::CaptureStdout();
    EXPECT_TRUE(up.start_loop());
    const Clock::time_point start = Clock::now();
    std::thread loop([&] { up.loop_cycle(); });
    // The ".upload" file in the queue is the sign that a transfer has begun. The wait gives up
    // after five seconds, so a loop that never sends makes the test's own checks fail instead of
    // hanging it.
    while (!std::filesystem::exists(q.pending(id + ".upload")) && Clock::now() - start < seconds(5))
        std::this_thread::sleep_for(milliseconds(5));
    std::this_thread::sleep_for(milliseconds(300));
    during();
    // Joined before the capture is read, so the loop's last lines are in the text and nothing is
    // still using `up` when the caller goes on.
    loop.join();
    out = testing::internal::GetCapturedStdout();
    return Clock::now() - start;
}

TEST_F(UploadTest, PauseMidChunkAbortsAndTheChunkIsResent) {
    std::string id;
    auto q = slowChunk(11, id);
    const std::string meta = q->pending(id + ".meta");
    FileUploader up;
    // The pause is asked of a second uploader, not the one sending, so it has to cross from one
    // object to the other while a transfer is running.
    FileUploader window;
    std::string out;
    const Clock::duration took = cycleWhile(up, *q, id, [&] { EXPECT_EQ(0, window.pause(true)); }, out);
    EXPECT_LT(took, seconds(4));
    // Code 42 is libcurl's abort by callback: the client ended the transfer itself, as opposed to
    // a timeout (28).
    EXPECT_NE(std::string::npos, out.find("chunk 1/1 failed with code 42")) << out;
    EXPECT_EQ("10", flags(meta));

    server_->clearFaults();
    // The pause has to be lifted before the next cycle, or the chunk would stay unsent; the
    // throttle went first so that the resend runs at full speed.
    EXPECT_EQ(0, window.pause(false));
    cycle(up);
    EXPECT_TRUE(arrived(id, q->file("envio.7z")));
}

TEST_F(UploadTest, CancelMidChunkAbortsAndDeletes) {
    std::string id;
    auto q = slowChunk(12, id);
    FileUploader up;
    FileUploader window;
    std::string out;
    const Clock::duration took = cycleWhile(up, *q, id, [&] { EXPECT_EQ(0, window.cancel(id)); }, out);
    EXPECT_LT(took, seconds(4));
    EXPECT_NE(std::string::npos, out.find("failed with code 42")) << out;
    // Both messages come from the same cycle: the transfer is aborted and the entry deleted
    // without waiting for another round.
    EXPECT_NE(std::string::npos, out.find("Task " + id + " scheduled for deletion - delete...")) << out;
    EXPECT_TRUE(q->list().empty());
}

// An entry deleted while its request was under way is not written back
// when the reply comes.
TEST_F(UploadTest, ReplyToAnEntryDeletedMeanwhileIsNotSaved) {
    auto q = queue(1000);
    const std::string id = queued(*q, 1000, 14);
    // The one-second delay must stay longer than the 300 ms that cycleWhile() waits before acting,
    // or the reply could come before the files are removed.
    server_->setFaults(R"([{"field": {"command": "add"}, "kind": "delay", "seconds": 1}])");
    FileUploader up;
    std::string out;
    cycleWhile(up, *q, id, [&] {
        std::filesystem::remove(q->pending(id + ".meta"));
        std::filesystem::remove(q->pending(id + ".file"));
    }, out);
    // Shows that the reply did arrive and was read, so the empty queue below means it was not
    // written back, not that the request failed.
    EXPECT_NE(std::string::npos, out.find("Response: 100")) << out;
    EXPECT_TRUE(q->list().empty());
}

TEST_F(UploadTest, StopEndsTheLoopMidChunkAndWhilePaused) {
    std::string id;
    auto q = slowChunk(13, id);
    {
        FileUploader up;
        std::string out;
        const Clock::duration took = cycleWhile(up, *q, id, [&] { up.stop(); }, out);
        EXPECT_LT(took, seconds(4));
        EXPECT_NE(std::string::npos, out.find("failed with code 42")) << out;
        EXPECT_EQ("10", flags(q->pending(id + ".meta")));
    }
    server_->clearFaults();
    // Paused: a " <time> Pause" line each interval, nothing sent, and a stop
    // ends the whole loop at once.
    FileUploader window;
    ASSERT_EQ(0, window.pause(true));
    // The entry from the first half is still pending, so an unpaused loop would have something to
    // send. That gives the unchanged request count below its meaning.
    const std::size_t requests = server_->requestLog().size();
    FileUploader up;
    up.set_interval(milliseconds(100));
    std::thread loop([&] { up.loop(); });
    // With a line every 100 ms, 450 ms leaves room for about four; asking for three allows for a
    // slow machine.
    std::this_thread::sleep_for(milliseconds(450));
    const Clock::time_point asked = Clock::now();
    up.stop();
    loop.join();
    EXPECT_LT(Clock::now() - asked, milliseconds(500));
    EXPECT_EQ(requests, server_->requestLog().size());
    const std::string log = readAll(q->file("logs/file-uploader.log"));
    std::size_t pauses = 0;
    // Each search starts one character past the previous match, and npos ends the loop before it
    // is incremented.
    for (std::size_t at = 0; (at = log.find(" Pause\r\n", at)) != std::string::npos; ++at) ++pauses;
    EXPECT_GE(pauses, 3u) << log;
}

}  // namespace
