//! The checked comparators and integer sorts allocate nothing of their
//! own: counted by this test program's global allocator.

use std::alloc::{GlobalAlloc, Layout, System};
use std::sync::atomic::{AtomicUsize, Ordering};

struct Counting;

static ALLOCATIONS: AtomicUsize = AtomicUsize::new(0);

unsafe impl GlobalAlloc for Counting {
    unsafe fn alloc(&self, layout: Layout) -> *mut u8 {
        ALLOCATIONS.fetch_add(1, Ordering::SeqCst);
        System.alloc(layout)
    }

    unsafe fn dealloc(&self, ptr: *mut u8, layout: Layout) {
        System.dealloc(ptr, layout)
    }
}

#[global_allocator]
static ALLOCATOR: Counting = Counting;

#[test]
fn hot_paths_allocate_nothing() {
    let plorn = plorn::Plorn::load().expect("set PLORN_LIBRARY to the built module");
    let mut values = [0i32; 10];
    let calls: [(&str, &dyn Fn() -> bool); 4] = [
        ("comp_int_inc", &|| plorn.comp_int_inc(1, 2).is_lt()),
        ("comp_int_dec", &|| plorn.comp_int_dec(1, 2).is_gt()),
        ("compare4inc", &|| {
            plorn.compare4inc("apple", "apricot").is_lt()
        }),
        ("compare4dec", &|| {
            plorn.compare4dec("apple", "apricot").is_gt()
        }),
    ];
    for (name, call) in calls {
        let before = ALLOCATIONS.load(Ordering::SeqCst);
        for _ in 0..100 {
            assert!(call(), "{} compares wrongly", name);
        }
        assert_eq!(
            ALLOCATIONS.load(Ordering::SeqCst),
            before,
            "{} allocates",
            name
        );
    }
    let before = ALLOCATIONS.load(Ordering::SeqCst);
    for round in 0..100 {
        for (i, v) in values.iter_mut().enumerate() {
            *v = (i as i32 - round) * 7 % 13;
        }
        plorn.sort_int_array_inc(&mut values);
        plorn.sort_int_array_dec(&mut values);
    }
    assert_eq!(
        ALLOCATIONS.load(Ordering::SeqCst),
        before,
        "a sort of 10 allocates"
    );
}
