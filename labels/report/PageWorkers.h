#pragma once

#include "PageDescription.h"

#include <QByteArray>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

// Pages laid out and made into a writer's bytes on worker threads, handed over in
// page order through a ring of slots, so memory stays flat however long the job.
template <typename Made>
class PageWorkers
{
public:
    // What a worker makes of one page as laid out; `scratch` is the worker's own,
    // its memory kept from page to page.
    using Make = std::function<Made(const PageDescription &page, QByteArray &scratch)>;

    struct Page
    {
        Made made;
        std::exception_ptr error;
        bool ready = false;
    };

    // Pages firstIndex .. firstIndex + count - 1 (0-based).
    PageWorkers(const PageSource &pages, int firstIndex, int count, Make make)
        : m_pages(pages)
        , m_first(firstIndex)
        , m_count(count)
        , m_make(std::move(make))
    {
        const int workers = std::clamp(QThread::idealThreadCount(), 1, std::max(1, count));
        m_ring.resize(size_t(32 * workers));
        for (int w = 0; w < workers; ++w)
            m_workers.emplace_back([this] { work(); });
    }
    ~PageWorkers()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_space.notify_all();
        for (std::thread &t : m_workers)
            t.join();
    }
    PageWorkers(const PageWorkers &) = delete;
    PageWorkers &operator=(const PageWorkers &) = delete;

    // The next page in order, once made.
    Page take()
    {
        std::unique_lock lock(m_mutex);
        Page &slot = m_ring[size_t(m_taken) % m_ring.size()];
        m_ready.wait(lock, [&] { return slot.ready; });
        Page page = std::move(slot);
        slot = Page();
        ++m_taken;
        lock.unlock();
        m_space.notify_all();
        return page;
    }

private:
    void work()
    {
        PageDescription description;
        QByteArray scratch;
        for (;;) {
            int index;
            {
                std::unique_lock lock(m_mutex);
                m_space.wait(lock, [&] {
                    return m_stop || m_next >= m_count || m_next < m_taken + int(m_ring.size());
                });
                if (m_stop || m_next >= m_count)
                    return;
                index = m_next++;
            }
            Page page;
            try {
                m_pages.describePage(m_first + index, description);
                page.made = m_make(description, scratch);
            } catch (...) {
                page.error = std::current_exception();
            }
            page.ready = true;
            {
                const std::lock_guard lock(m_mutex);
                m_ring[size_t(index) % m_ring.size()] = std::move(page);
            }
            m_ready.notify_all();
        }
    }

    const PageSource &m_pages;
    const int m_first, m_count;
    const Make m_make;
    std::mutex m_mutex;
    std::condition_variable m_ready, m_space;
    std::vector<Page> m_ring;
    int m_next = 0, m_taken = 0;
    bool m_stop = false;
    std::vector<std::thread> m_workers;
};
