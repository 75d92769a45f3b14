use super::*;

#[test]
fn text_is_searched_and_split_as_str_does_it() {
    let searches = [("x86_64-linux-gnu-g++-g++", "g++"), ("g++", "g++"), ("c++", "g++"), ("ab", "abc"), ("abc", "")];
    for (haystack, needle) in searches {
        assert_eq!(rfind_text(haystack, needle), haystack.rfind(needle), "{needle} in {haystack}");
    }
    for list in ["", ",", "crt-static", ",crt-static,,sse2,", "sse2,crt-static-x", "crt-static,sse2"] {
        let mut items = Vec::new();
        for_each_item(list, b',', &mut |item| items.push(item.to_string()));
        assert_eq!(items, list.split(',').collect::<Vec<_>>(), "{list:?}");
        assert_eq!(split_at_byte(list, b','), list.split_once(','), "{list:?}");
        for item in ["crt-static", ""] {
            assert_eq!(has_item(list, b',', item), list.split(',').any(|i| i == item), "{item:?} in {list:?}");
        }
    }
    // Whitespace is Unicode's, as for `split_whitespace`: the vertical
    // tab and the no-break and ideographic spaces too; letters outside
    // ASCII stay in their words.
    let texts = ["", " \t\n", "g++", "  ccache g++  -O2 ", "a\u{b}b\u{a0}c\u{3000}d\u{2029}", "é\u{85}ü ", "\u{1680}x"];
    for text in texts {
        let mut words = Vec::new();
        let mut rest = text;
        while let Some((word, after)) = next_word(rest) {
            words.push(word);
            rest = after;
        }
        assert_eq!(words, text.split_whitespace().collect::<Vec<_>>(), "{text:?}");
        let mut pushed = Vec::new();
        push_words(&mut pushed, text);
        assert_eq!(pushed, words, "{text:?}");
    }
    assert_eq!(dashes_to_underscores("x86_64-unknown-linux-gnu"), "x86_64_unknown_linux_gnu");
    assert_eq!(dashes_to_underscores("-a--b-"), "_a__b_");
}

#[test]
fn settings_are_found_in_cc_order() {
    let host = "x86_64-unknown-linux-gnu";
    let cases: &[(&str, &[(&str, &str)], Option<&str>)] = &[
        // what is set, what CXX is (the target is the host: a proc-macro)
        ("nothing set", &[], None),
        ("plain", &[("CXX", "g++")], Some("g++")),
        ("HOST_ over plain", &[("CXX", "aarch64-linux-gnu-g++"), ("HOST_CXX", "g++")], Some("g++")),
        ("TARGET_ is not for the host", &[("TARGET_CXX", "aarch64-linux-gnu-g++")], None),
        ("triple with _", &[("HOST_CXX", "clang++"), ("CXX_x86_64_unknown_linux_gnu", "g++")], Some("g++")),
        (
            "triple with - over _",
            &[("CXX_x86_64_unknown_linux_gnu", "clang++"), ("CXX_x86_64-unknown-linux-gnu", "g++")],
            Some("g++"),
        ),
        ("another triple", &[("CXX_aarch64_unknown_linux_gnu", "aarch64-linux-gnu-g++")], None),
    ];
    for (what, vars, expected) in cases {
        let env = BuildEnv::fixed(host, host, vars);
        assert_eq!(env.tool_var("CXX").as_deref(), *expected, "{what}");
    }
    let cross = BuildEnv::fixed("aarch64-unknown-linux-gnu", host, &[("HOST_CXX", "g++"), ("TARGET_CXX", "cross-g++")]);
    assert_eq!(cross.tool_var("CXX").as_deref(), Some("cross-g++"));
}

#[test]
fn target_flags_follow_cc() {
    let cases: &[(Family, &str, Option<&str>, &[&str])] = &[
        (Family::Gnu, "x86_64-unknown-linux-gnu", None, &["-m64"]),
        (Family::Gnu, "i686-unknown-linux-gnu", None, &["-m32"]),
        (Family::Gnu, "x86_64-unknown-linux-gnux32", None, &["-mx32"]),
        (Family::Gnu, "aarch64-unknown-linux-gnu", None, &[]),
        (Family::Gnu, "x86_64-pc-windows-gnu", None, &["-m64"]),
        (Family::Clang, "x86_64-unknown-linux-gnu", None, &["--target=x86_64-unknown-linux-gnu"]),
        (Family::Clang, "riscv64gc-unknown-linux-gnu", None, &["--target=riscv64-unknown-linux-gnu"]),
        (Family::Clang, "aarch64-apple-darwin", None, &["-arch", "arm64", "-mmacosx-version-min=11.0"]),
        (Family::Clang, "x86_64-apple-darwin", None, &["-arch", "x86_64", "-mmacosx-version-min=10.12"]),
        (Family::Gnu, "x86_64-apple-darwin", Some("10.15"), &["-arch", "x86_64", "-mmacosx-version-min=10.15"]),
        (Family::ClangCl, "x86_64-pc-windows-msvc", None, &["-m64"]),
        (Family::ClangCl, "aarch64-pc-windows-msvc", None, &["--target=aarch64-pc-windows-msvc"]),
        (Family::Msvc, "x86_64-pc-windows-msvc", None, &[]),
    ];
    for (family, target, deployment, expected) in cases {
        let mut flags = vec![OsString::from("-before")];
        push_target_flags(&mut flags, *family, target, *deployment);
        assert_eq!(flags[0], "-before", "{family:?} {target}: the flags before are kept");
        assert_eq!(flags[1..], **expected, "{family:?} {target}");
    }
}

#[test]
fn only_units_that_handle_exceptions_are_built_with_them_outside_msvc() {
    let without: &[&str] = &["-fno-exceptions", "-funwind-tables"];
    let cases: &[(Family, Exceptions, &[&str])] = &[
        (Family::Gnu, Exceptions::PassThrough, without),
        (Family::Clang, Exceptions::PassThrough, without),
        (Family::Gnu, Exceptions::Used, &[]),
        (Family::Msvc, Exceptions::PassThrough, &[]),
        (Family::ClangCl, Exceptions::PassThrough, &[]),
    ];
    for (family, exceptions, expected) in cases {
        assert_eq!(exception_flags(*family, *exceptions), *expected, "{family:?} {exceptions:?}");
    }
}

#[test]
fn each_kind_of_unit_has_a_slot_of_its_own() {
    let mut taken = [false; 4];
    for heat in [Heat::Cold, Heat::Hot] {
        for exceptions in [Exceptions::Used, Exceptions::PassThrough] {
            let index = UnitKind { heat, exceptions }.index();
            assert!(!std::mem::replace(&mut taken[index], true), "{heat:?} {exceptions:?}");
        }
    }
}

#[test]
fn debug_builds_optimise_only_hot_code_with_gcc() {
    use Heat::{Cold, Hot};
    let cases: &[(Family, Option<&str>, Heat, &[&str])] = &[
        (Family::Gnu, Some("0"), Hot, &["-Og"]),
        (Family::Gnu, None, Cold, &["-O0"]),
        (Family::Gnu, Some("0"), Cold, &["-O0"]),
        (Family::Gnu, Some("3"), Cold, &["-O3"]),
        (Family::Clang, Some("0"), Hot, &["-O0"]),
        (Family::Clang, Some("2"), Cold, &["-O2"]),
        (Family::Msvc, Some("0"), Hot, &["/Od"]),
        (Family::ClangCl, Some("z"), Cold, &["/O1"]),
    ];
    for (family, opt_level, heat, expected) in cases {
        assert_eq!(optimisation_flags(*family, *opt_level, *heat), *expected, "{family:?} {opt_level:?} {heat:?}");
    }
}

#[test]
fn msvc_builds_take_msvc_flags_names_and_no_stdlib() {
    let env = BuildEnv::fixed(
        "x86_64-pc-windows-msvc",
        "x86_64-pc-windows-msvc",
        &[("CXX", "cl.exe"), ("CARGO_CFG_TARGET_FEATURE", "crt-static,sse2"), ("OPT_LEVEL", "0")],
    );
    let compiler = Compiler::from_env(&env);
    assert_eq!(compiler.family, Family::Msvc);
    let kind = UnitKind { heat: Heat::Hot, exceptions: Exceptions::PassThrough };
    let flags = compile_flags(&compiler, &env, &[Path::new("core")], kind);
    for flag in ["/std:c++20", "/EHsc", "/MT", "/Od", "/Icore", "/DMARROWKIT_TEMPLATES_CHECKED"] {
        assert!(flags.iter().any(|f| f == flag), "{flag} in {flags:?}");
    }
    assert!(!flags.iter().any(|f| f.to_string_lossy().starts_with('-')), "{flags:?}");
    let compile = compiler.compile(&[], Path::new("u.cpp"), Path::new("u.obj"));
    assert_eq!(compile.get_args().collect::<Vec<_>>(), ["/c", "u.cpp", "/Fou.obj"]);
    assert_eq!(compiler.object_extension(), "obj");
    assert_eq!(library_file(&env, "core"), "core.lib");
    assert_eq!(cxx_stdlib(&env, &flags), None);
    let archiver = Archiver::from_env(&env, &compiler);
    let archive = archiver.archive(
        Path::new("core.lib"),
        Path::new(""),
        &[("u.cpp".into(), 0, kind)],
        compiler.object_extension(),
    );
    assert_eq!(archive.get_program(), "lib.exe");
    assert_eq!(archive.get_args().collect::<Vec<_>>(), ["/nologo", "/OUT:core.lib", "u.obj"]);
}

#[test]
fn own_archivers_are_named_after_their_compilers() {
    let cases = [
        (Family::Gnu, "c++", Some("gcc-ar")),
        (Family::Gnu, "g++-12", Some("gcc-ar-12")),
        (Family::Gnu, "x86_64-linux-gnu-g++-11", Some("x86_64-linux-gnu-gcc-ar-11")),
        (Family::Gnu, "g++.exe", Some("gcc-ar.exe")),
        (Family::Gnu, "cxx", None),
        (Family::Clang, "clang++", Some("llvm-ar")),
        (Family::Clang, "clang++-16", Some("llvm-ar-16")),
        (Family::Clang, "clang++.exe", Some("llvm-ar.exe")),
        (Family::Clang, "c++", None),
        (Family::ClangCl, "clang-cl", None),
    ];
    for (family, compiler, expected) in cases {
        assert_eq!(archiver_name(family, compiler).as_deref(), expected, "{family:?} {compiler}");
    }
}

#[test]
fn wrappers_and_names_tell_the_family() {
    let cases: &[(&str, Family)] = &[
        ("cl", Family::Msvc),
        ("sccache cl.exe", Family::Msvc),
        ("clang-cl", Family::ClangCl),
        ("C:/LLVM/bin/clang-cl.exe -fuse-ld=lld", Family::ClangCl),
    ];
    for (setting, family) in cases {
        assert_eq!(family_of(&Tool::parse(setting)), *family, "{setting}");
    }
}

#[test]
fn the_stdlib_setting_wins_and_may_be_empty() {
    let linux = "x86_64-unknown-linux-gnu";
    let cases: &[(&str, &[(&str, &str)], &[&str], Option<&str>)] = &[
        (linux, &[], &[], Some("stdc++")),
        (linux, &[], &["-stdlib=libc++"], Some("c++")),
        (linux, &[("CXXSTDLIB", "c++")], &[], Some("c++")),
        (linux, &[("CXXSTDLIB", "stdc++"), ("HOST_CXXSTDLIB", "")], &[], None),
        ("aarch64-apple-darwin", &[], &[], Some("c++")),
        ("x86_64-unknown-freebsd", &[], &[], Some("c++")),
        ("x86_64-pc-windows-gnu", &[], &[], Some("stdc++")),
    ];
    for (target, vars, flags, expected) in cases {
        let env = BuildEnv::fixed(target, target, vars);
        let flags: Vec<OsString> = flags.iter().map(OsString::from).collect();
        assert_eq!(cxx_stdlib(&env, &flags).as_deref(), *expected, "{target} {vars:?}");
    }
}
