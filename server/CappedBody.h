#pragma once

#include <boost/beast/core/buffers_range.hpp>
#include <boost/beast/core/error.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/optional.hpp>

#include <cstdint>
#include <string>

namespace vx {

// A Beast body type for requests: every byte of the body is read and counted against the
// parser's body limit, but only the first `keep` bytes are stored, so that a body too large for
// its route costs no more memory than one just over the route's limit.
struct CappedBody {
    struct value_type {
        std::string text;
        std::size_t keep { SIZE_MAX };
    };

    class reader {
    public:
        template<bool is_request, class Fields>
        reader(boost::beast::http::header<is_request, Fields>&, value_type& body)
            : m_body(body)
        {
        }

        void init(boost::optional<std::uint64_t> const& length, boost::beast::error_code& error);
        template<class Buffers> std::size_t put(Buffers const& buffers, boost::beast::error_code& error)
        {
            std::size_t count = 0;
            for (auto const& buffer : boost::beast::buffers_range_ref(buffers)) {
                keep(static_cast<char const*>(buffer.data()), buffer.size());
                count += buffer.size();
            }
            error = {};
            return count;
        }
        void finish(boost::beast::error_code& error) { error = {}; }

    private:
        void keep(char const* data, std::size_t size);

        value_type& m_body;
    };
};

}
