#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "kiv/byte_buffer.h"

using kiv::ByteBuffer;

// Appending bytes that lie in the buffer itself, at the moment it must grow: the bytes are
// read before the old room is freed (the sanitizer build catches a read after the free).
TEST(ByteBuffer, AppendsItsOwnBytesWhileGrowing) {
    ByteBuffer b;
    b.append("word ");
    while (b.size() < b.capacity()) b.push_back('x');
    const size_t held = b.size();
    b.append(std::string_view(b.data(), 4));  // no room left: this append grows the buffer
    ASSERT_EQ(b.size(), held + 4);
    EXPECT_EQ(b.view().substr(0, 5), "word ");
    EXPECT_EQ(b.view().substr(held), "word");
}

// Emptying and shrinking keep the room, so views taken into the room stay valid; the bytes
// behind a shrunk end are those written there before.
TEST(ByteBuffer, ClearAndResizeKeepTheRoom) {
    ByteBuffer b;
    b.append(100, 'a');
    const char* room = b.data();
    const size_t capacity = b.capacity();
    b.resize(10);
    b.resize(60);
    EXPECT_EQ(b.view(), std::string(60, 'a'));
    b.clear();
    EXPECT_TRUE(b.empty());
    b.append("xy");
    EXPECT_EQ(b.data(), room);
    EXPECT_EQ(b.capacity(), capacity);
    EXPECT_EQ(b.view(), "xy");
}

TEST(ByteBuffer, CopyMoveAndSwap) {
    ByteBuffer a;
    a.append("first");
    ByteBuffer copy(a);
    copy.back() = 'T';
    EXPECT_EQ(a.view(), "first");
    EXPECT_EQ(copy.view(), "firsT");

    ByteBuffer empty;
    ByteBuffer from_empty(empty);  // nothing to copy: no null pointer handed on
    EXPECT_TRUE(from_empty.empty());
    from_empty.append(std::string_view());
    from_empty.append(0, 'z');
    EXPECT_TRUE(from_empty.empty());

    ByteBuffer moved(std::move(copy));
    EXPECT_EQ(moved.view(), "firsT");
    moved.swap(a);
    EXPECT_EQ(a.view(), "firsT");
    EXPECT_EQ(moved.view(), "first");
}
