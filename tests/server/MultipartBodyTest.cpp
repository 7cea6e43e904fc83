/*
 * Feeds hand-built bodies to MultipartBody::parse and checks the result: one test reads parts back
 * through find(), the other walks a table of types and bodies that must yield no form. The
 * constants are shared building blocks; IMAGE and MESSAGE end with the blank line that closes a
 * part's headers, so content can be appended directly.
 */
#include "server/MultipartBody.h"

#include <gtest/gtest.h>

using vx::MultipartBody;

namespace {

std::string const TYPE = "multipart/form-data; boundary=XyZ";
std::string const IMAGE = "Content-Disposition: form-data; name=\"image\"; filename=\"emoji.jpg\"\r\n"
                          "Content-Type: image/jpeg\r\n\r\n";
std::string const MESSAGE = "Content-Disposition: form-data; name=\"message\"\r\n\r\n";

}

TEST(MultipartBody, EachPartIsFoundByItsNameWithItsBytesExactly)
{
    // Content that looks like a delimiter but is not one stays content.
    auto image = std::string("\xFF\xD8\xFF\r\n--XyZa\r\n\0", 14);
    // The explicit length 14 keeps the image's final NUL byte, which a plain literal would lose.
    // The two spaces after the second delimiter must not stop it from counting as one.
    auto form = MultipartBody::parse(TYPE,
        "preamble\r\n--XyZ\r\n" + IMAGE + image + "\r\n--XyZ  \r\n" + MESSAGE + "\r\n--XyZ\r\n" + MESSAGE
            + "second\r\n--XyZ--\r\nepilogue");
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->find("image"));
    EXPECT_EQ(form->find("image")->content, image);
    EXPECT_EQ(form->find("image")->filename, "emoji.jpg");
    ASSERT_TRUE(form->find("message"));
    EXPECT_EQ(form->find("message")->content, "") << "the first part of a name counts";
    EXPECT_FALSE(form->find("tags"));

    // Mixed case in the type, a quoted boundary with a space, and no line break around the outer
    // delimiters are all accepted.
    auto quoted = MultipartBody::parse(
        "Multipart/Form-Data; charset=utf-8; boundary=\"a b\"", "--a b\r\n" + MESSAGE + "Hi\r\n--a b--");
    ASSERT_TRUE(quoted);
    EXPECT_EQ(quoted->find("message")->content, "Hi");
}

TEST(MultipartBody, AnythingButAWholeFormDataBodyIsNone)
{
    // Well formed for TYPE, so the first four cases can fail only on their type; the other six
    // pair a good type with a broken body.
    std::string const whole = "--XyZ\r\n" + MESSAGE + "Hi\r\n--XyZ--";
    struct Case {
        std::string type;
        std::string body;
    } cases[] = {
        { "multipart/mixed; boundary=XyZ", whole },
        { "multipart/form-data", whole },
        { "multipart/form-data; boundary=", whole },
        { "multipart/form-data; boundary=\"XyZ", whole },
        { TYPE, "" },
        { TYPE, "--XyZ\r\n" + MESSAGE + "Hi" },
        { TYPE, "--XyZ\r\n" + MESSAGE + "Hi\r\n--XyZ" },
        { TYPE, "--XyZ\r\nContent-Disposition: form-data\r\n\r\nHi\r\n--XyZ--" },
        { TYPE, "--XyZ\r\nContent-Disposition: attachment; name=\"a\"\r\n\r\nHi\r\n--XyZ--" },
        { TYPE, "--XyZ\r\nContent-Disposition: form-data; name=\"a\"\r\nHi\r\n--XyZ--" },
    };
    for (auto const& c : cases)
        EXPECT_FALSE(MultipartBody::parse(c.type, c.body)) << c.type << " | " << c.body;
}
