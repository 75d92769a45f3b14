// Choosing the C++ compiler, its flags, the archiver and the C++ standard
// library from the environment, by the conventions of the `cc` crate that
// users already follow for C and C++ code in Rust builds.
//
// Every cold build compiles this file before anything else can start, so it
// is written to compile cheaply: plain loops and matches in place of
// iterator chains, `Option` combinators and `format!`, and few distinct
// instances of std's generic code (each one is a function of its own for
// rustc to build, about a million instructions even when it is tiny), which
// is why strings are joined with `joined`, slices are walked with slice
// patterns in place of their iterators (two instances for each element
// type), and the `?` operator is not used (two instances for each type it
// is used on, for `Try` and `FromResidual`), let-else standing in for it.
// Commands, the compilers' processes, the folders read and the jobserver's
// descriptors are held in `ManuallyDrop` and never dropped: their drops are
// deep trees of std's code (a `Command`'s environment is a B-tree), compiled
// anew here, and what they hold is freed as the script exits. So are I/O
// errors, whose drop (of a boxed error of any type) is a dozen functions:
// each is let go of, or put in a `ManuallyDrop`, before any call, as a call
// that could unwind while the error is owned would need its drop.
#![allow(clippy::question_mark)]

use std::ffi::OsString;
use std::io;
use std::mem::ManuallyDrop;
use std::path::Path;
use std::process::{Command, Stdio};

/// The environment of the build script: the target and host triples and the
/// variables read, each of which is reported to cargo as one to rerun on.
pub struct BuildEnv {
    pub target: String,
    pub host: String,
    // Fixed variables in place of the process's (for tests); none are then reported.
    #[cfg(test)]
    fixed: Option<Vec<(String, String)>>,
}

impl BuildEnv {
    pub fn from_cargo() -> BuildEnv {
        let host = env_text("HOST").unwrap_or_default();
        let target = match env_text("TARGET") {
            Some(target) => target,
            None => host.clone(),
        };
        BuildEnv {
            target,
            host,
            #[cfg(test)]
            fixed: None,
        }
    }

    #[cfg(test)]
    pub fn fixed(target: &str, host: &str, vars: &[(&str, &str)]) -> BuildEnv {
        let vars = vars.iter().map(|(k, v)| (k.to_string(), v.to_string())).collect();
        BuildEnv { target: target.into(), host: host.into(), fixed: Some(vars) }
    }

    /// A variable that cargo itself sets for build scripts.
    pub fn cargo_var(&self, name: &str) -> Option<String> {
        #[cfg(test)]
        if let Some(vars) = &self.fixed {
            return vars.iter().find(|(key, _)| key == name).map(|(_, value)| value.clone());
        }
        env_text(name)
    }

    pub fn var(&self, name: &str) -> Option<String> {
        #[cfg(test)]
        let reported = self.fixed.is_none();
        #[cfg(not(test))]
        let reported = true;
        if reported {
            println!("cargo:rerun-if-env-changed={name}");
        }
        self.cargo_var(name)
    }

    /// A tool setting as `cc` reads it: `VAR_<target>`, the same with `_` for
    /// `-`, then `HOST_VAR` (or `TARGET_VAR` when cross-compiling), then `VAR`.
    /// A proc-macro is built for the host, so cargo gives its build script the
    /// host's triple as the target, and a `CXX` exported for the target of a
    /// cross build is overridden by `HOST_CXX` or `CXX_<host triple>`.
    pub fn tool_var(&self, base: &str) -> Option<String> {
        let target = self.target.as_str();
        if let Some(value) = self.var(&joined(&[base, "_", target])) {
            return Some(value);
        }
        if let Some(value) = self.var(&joined(&[base, "_", &dashes_to_underscores(target)])) {
            return Some(value);
        }
        let kind = if self.target == self.host { "HOST_" } else { "TARGET_" };
        if let Some(value) = self.var(&joined(&[kind, base])) {
            return Some(value);
        }
        self.var(base)
    }

    /// A tool setting that names a program; a blank one counts as unset.
    fn program_var(&self, base: &str) -> Option<String> {
        let Some(setting) = self.tool_var(base) else { return None };
        if next_word(&setting).is_some() {
            Some(setting)
        } else {
            None
        }
    }

    fn is_msvc(&self) -> bool {
        has_text(&self.target, "msvc")
    }

    fn is_apple(&self) -> bool {
        has_text(&self.target, "-apple-")
    }
}

/// Whether code runs in every expansion (hot) or only in some (cold): in a
/// debug build hot code is optimised as far as its build time allows, and
/// cold code not at all, which halves its build time.
#[derive(Clone, Copy, PartialEq)]
#[cfg_attr(test, derive(Debug))]
pub enum Heat {
    Cold,
    Hot,
}

/// Whether a unit's code throws or catches C++ exceptions, or only lets them
/// pass. Code that does neither is built without exception support by the
/// compilers that allow it, which drops its cleanup paths, a tenth of its
/// build time; an exception still unwinds through it on its unwind tables,
/// without running its destructors, to the catch.
#[derive(Clone, Copy, PartialEq)]
#[cfg_attr(test, derive(Debug))]
pub enum Exceptions {
    Used,
    PassThrough,
}

/// How a unit is compiled.
#[derive(Clone, Copy, PartialEq)]
#[cfg_attr(test, derive(Debug))]
pub struct UnitKind {
    pub heat: Heat,
    pub exceptions: Exceptions,
}

impl UnitKind {
    /// The kind's place among the four, from 0 to 3.
    pub fn index(self) -> usize {
        let heat = match self.heat {
            Heat::Cold => 0,
            Heat::Hot => 2,
        };
        match self.exceptions {
            Exceptions::Used => heat,
            Exceptions::PassThrough => heat + 1,
        }
    }
}

/// How a compiler takes its options.
#[derive(Clone, Copy)]
#[cfg_attr(test, derive(Debug, PartialEq))]
pub enum Family {
    Gnu,
    Clang,
    Msvc,
    ClangCl,
}

/// A program with the arguments it always gets, and the environment it needs.
pub struct Tool {
    pub program: OsString,
    pub args: Vec<OsString>,
    // Only MSVC's tools need one.
    #[cfg(windows)]
    pub env: Vec<(OsString, OsString)>,
}

impl Tool {
    fn parse(setting: &str) -> Tool {
        // A setting may carry arguments of its own: `CXX="ccache g++"`.
        let (program, rest) = next_word(setting).unwrap_or(("", ""));
        let mut args = Vec::new();
        push_words(&mut args, rest);
        Tool {
            program: OsString::from(program),
            args,
            #[cfg(windows)]
            env: Vec::new(),
        }
    }

    /// The command that runs the tool. It is never dropped: a `Command`'s
    /// drop brings the code of its environment's map (a B-tree's) and of its
    /// other parts, some thirty functions for the build script's compile,
    /// and the script's few commands are freed as it exits.
    pub fn command(&self) -> ManuallyDrop<Command> {
        let mut command = ManuallyDrop::new(Command::new(&self.program));
        let args: &[OsString] = &self.args;
        command.args(args).stdin(Stdio::null());
        #[cfg(windows)]
        command.envs(self.env.iter().map(|(key, value)| (key, value)));
        command
    }

    pub fn name(&self) -> String {
        self.program.to_string_lossy().into_owned()
    }

    // The word that names the compiler itself, past a wrapper like ccache.
    fn compiler_program(&self) -> Option<&OsString> {
        let mut word = &self.program;
        let mut rest: &[OsString] = &self.args;
        while is_wrapper(word) {
            let [next, more @ ..] = rest else { return None };
            word = next;
            rest = more;
        }
        Some(word)
    }

    fn compiler_word(&self) -> String {
        match self.compiler_program() {
            Some(program) => stem(program),
            None => String::new(),
        }
    }
}

fn is_wrapper(word: &OsString) -> bool {
    const WRAPPERS: &[&str] = &["ccache", "sccache", "distcc", "cachepot", "buildcache"];
    let stem = stem(word);
    let mut rest = WRAPPERS;
    while let [wrapper, more @ ..] = rest {
        if stem.as_str() == *wrapper {
            return true;
        }
        rest = more;
    }
    false
}

fn stem(word: &OsString) -> String {
    match Path::new(word).file_stem() {
        Some(stem) => stem.to_string_lossy().to_lowercase(),
        None => String::new(),
    }
}

/// The first word of `text` and the text after it, words being split at
/// whitespace as `str::split_whitespace` splits them; `None` when `text` is
/// blank. One loop in place of the splitter's searcher and adapters.
pub fn next_word(text: &str) -> Option<(&str, &str)> {
    let mut start = None;
    for (at, c) in text.char_indices() {
        match start {
            None if !c.is_whitespace() => start = Some(at),
            Some(from) if c.is_whitespace() => return Some((&text[from..at], &text[at..])),
            _ => {}
        }
    }
    match start {
        Some(from) => Some((&text[from..], "")),
        None => None,
    }
}

/// Appends the words of `text`, split at whitespace, to `out`.
pub fn push_words(out: &mut Vec<OsString>, text: &str) {
    let mut rest = text;
    while let Some((word, after)) = next_word(rest) {
        out.push(OsString::from(word));
        rest = after;
    }
}

/// Lets go of an I/O error without dropping it, as the file's head says.
pub fn let_go(error: io::Error) {
    std::mem::forget(error);
}

/// Whether an I/O operation that returns nothing succeeded; its error, if
/// any, is let go of.
pub fn succeeded(result: io::Result<()>) -> bool {
    match result {
        Ok(()) => true,
        Err(error) => {
            let_go(error);
            false
        }
    }
}

/// The process's variable `name`, if it is set and Unicode: the build
/// scripts' one `std::env::var`, whose result and error types are then
/// matched in one place.
// Not `Result::ok`, one more generic instance.
#[allow(clippy::manual_ok_err)]
pub fn env_text(name: &str) -> Option<String> {
    match std::env::var(name) {
        Ok(value) => Some(value),
        Err(_error) => None,
    }
}

/// `pieces` one after the other, as one string: `format!` for plain strings,
/// without its machinery at every call.
pub fn joined(pieces: &[&str]) -> String {
    let mut text = String::new();
    let mut rest = pieces;
    while let [piece, more @ ..] = rest {
        text.push_str(piece);
        rest = more;
    }
    text
}

/// `text` with every `-` made a `_`, as target triples are spelt in
/// variable names.
fn dashes_to_underscores(text: &str) -> String {
    let mut out = String::new();
    let mut rest = text;
    while let Some((part, more)) = split_at_byte(rest, b'-') {
        out.push_str(part);
        // Not `push('_')`: the one `char` pushed would bring UTF-8 encoding.
        #[allow(clippy::single_char_add_str)]
        out.push_str("_");
        rest = more;
    }
    out.push_str(rest);
    out
}

/// Where `needle` last starts in `haystack`. A plain byte search: `str`'s
/// pattern searchers would cost the build script's compile far more.
pub fn rfind_text(haystack: &str, needle: &str) -> Option<usize> {
    let (haystack, needle) = (haystack.as_bytes(), needle.as_bytes());
    if needle.len() > haystack.len() {
        return None;
    }
    let mut at = haystack.len() - needle.len();
    loop {
        if haystack[at..].starts_with(needle) {
            return Some(at);
        }
        if at == 0 {
            return None;
        }
        at -= 1;
    }
}

pub fn has_text(haystack: &str, needle: &str) -> bool {
    rfind_text(haystack, needle).is_some()
}

/// `text` cut at its first `separator`, an ASCII byte: `split_once` with a
/// `char` would bring its searcher's code along.
pub fn split_at_byte(text: &str, separator: u8) -> Option<(&str, &str)> {
    let bytes = text.as_bytes();
    let mut at = 0;
    while at < bytes.len() {
        if bytes[at] == separator {
            return Some((&text[..at], &text[at + 1..]));
        }
        at += 1;
    }
    None
}

/// Calls `each` with every `separator`-separated item of `list`, empty ones
/// too, as `str::split` gives them.
// marrowkit-derive's build script reads its rustc flags with it; marrowkit-
// expand's, which includes this file too, has no use for it.
#[allow(dead_code)]
pub fn for_each_item(list: &str, separator: u8, each: &mut dyn FnMut(&str)) {
    let mut rest = list;
    while let Some((item, more)) = split_at_byte(rest, separator) {
        each(item);
        rest = more;
    }
    each(rest);
}

/// Whether `item` is one of the `separator`-separated items of `list`.
fn has_item(list: &str, separator: u8, item: &str) -> bool {
    let mut rest = list;
    while let Some((first, more)) = split_at_byte(rest, separator) {
        if first == item {
            return true;
        }
        rest = more;
    }
    rest == item
}

/// What `command`, run with no input, prints on its standard output; nothing
/// if it cannot run.
pub fn output_of(command: &mut Command) -> String {
    match command.stdin(Stdio::null()).stderr(Stdio::null()).output() {
        Ok(out) => String::from_utf8_lossy(&out.stdout).into_owned(),
        Err(error) => {
            let_go(error);
            String::new()
        }
    }
}

/// The C++ compiler and how it takes options.
pub struct Compiler {
    pub tool: Tool,
    pub family: Family,
}

impl Compiler {
    pub fn from_env(env: &BuildEnv) -> Compiler {
        let setting = env.program_var("CXX");
        let default = if env.is_msvc() { "cl.exe" } else { "c++" };
        let mut tool = Tool::parse(setting.as_deref().unwrap_or(default));
        let family = family_of(&tool);
        if is_msvc_style(family) {
            // clang-cl needs MSVC's headers and libraries: cl.exe's environment.
            msvc::locate(&mut tool, "cl.exe", &env.target, matches!(family, Family::Msvc));
        }
        Compiler { tool, family }
    }

    pub fn object_extension(&self) -> &'static str {
        if is_msvc_style(self.family) {
            "obj"
        } else {
            "o"
        }
    }

    /// The command that compiles `source` into `object` with `flags`.
    pub fn compile(&self, flags: &[OsString], source: &Path, object: &Path) -> ManuallyDrop<Command> {
        let mut command = self.tool.command();
        command.args(flags);
        if is_msvc_style(self.family) {
            command.arg("/c").arg(source).arg(prefixed("/Fo", object));
        } else {
            command.arg("-c").arg(source).arg("-o").arg(object);
        }
        command
    }
}

/// Whether the compiler takes MSVC's options (`/c`, `/Fo`, `/I`).
fn is_msvc_style(family: Family) -> bool {
    matches!(family, Family::Msvc | Family::ClangCl)
}

/// `prefix` followed by `path`, as one argument: `/Fo<object>`, `-I<dir>`.
fn prefixed(prefix: &str, path: &Path) -> OsString {
    let mut arg = OsString::from(prefix);
    arg.push(path);
    arg
}

// cl.exe and clang-cl are known by name; g++ and clang++ apart by what they
// say they are, whatever they are called.
fn family_of(tool: &Tool) -> Family {
    let word = tool.compiler_word();
    if word.as_str() == "cl" {
        return Family::Msvc;
    }
    if word.as_bytes().starts_with(b"clang-cl") {
        return Family::ClangCl;
    }
    if has_text(&output_of(tool.command().arg("--version")), "clang") {
        Family::Clang
    } else {
        Family::Gnu
    }
}

/// Every flag a unit of `kind` is compiled with: the language, the target,
/// the include path (`include_dirs`, the core's first), the optimisation for
/// cargo's profile, and the user's own `CXXFLAGS` last, so that they win.
pub fn compile_flags(compiler: &Compiler, env: &BuildEnv, include_dirs: &[&Path], kind: UnitKind) -> Vec<OsString> {
    let mut flags = Vec::new();
    push_compile_flags(&mut flags, compiler.family, env, include_dirs, kind);
    flags
}

// Appends `compile_flags` to `flags`. The list is the caller's: a call made
// while this function owns a list or string has to drop it if the call
// unwinds, and rustc builds each such call through its slowest instruction
// selection, so that owned values here live for a statement at most.
fn push_compile_flags(
    flags: &mut Vec<OsString>,
    family: Family,
    env: &BuildEnv,
    include_dirs: &[&Path],
    kind: UnitKind,
) {
    let msvc_style = is_msvc_style(family);
    push_all(flags, language_flags(family));
    push_all(flags, exception_flags(family, kind.exceptions));
    if msvc_style {
        let crt_static = has_item(&env.cargo_var("CARGO_CFG_TARGET_FEATURE").unwrap_or_default(), b',', "crt-static");
        flags.push(OsString::from(if crt_static { "/MT" } else { "/MD" }));
    } else if !has_text(&env.target, "windows") {
        flags.push(OsString::from("-fPIC"));
    }
    let deployment = if env.is_apple() { env.var("MACOSX_DEPLOYMENT_TARGET") } else { None };
    push_target_flags(flags, family, &env.target, deployment.as_deref());
    let mut dirs = include_dirs;
    while let [dir, more @ ..] = dirs {
        flags.push(prefixed(if msvc_style { "/I" } else { "-I" }, dir));
        dirs = more;
    }
    let define = if msvc_style { "/D" } else { "-D" };
    // The core's tests build it with every code template checked at compile
    // time; here that constant evaluation would only cost build time.
    flags.push(OsString::from(joined(&[define, "MARROWKIT_TEMPLATES_CHECKED"])));
    push_all(flags, optimisation_flags(family, env.cargo_var("OPT_LEVEL").as_deref(), kind.heat));
    // No debug info, whatever the profile asks for: even line tables cost a
    // twentieth of the build, and the core is debugged through its CMake
    // build (or with `CXXFLAGS=-g`, which comes later and wins).
    if matches!(env.cargo_var("PROFILE").as_deref(), Some("release")) {
        flags.push(OsString::from(joined(&[define, "NDEBUG"])));
    }
    push_words(flags, &env.tool_var("CXXFLAGS").unwrap_or_default());
}

fn push_all(flags: &mut Vec<OsString>, words: &[&str]) {
    let mut rest = words;
    while let [word, more @ ..] = rest {
        flags.push(OsString::from(*word));
        rest = more;
    }
}

fn language_flags(family: Family) -> &'static [&'static str] {
    match family {
        Family::Gnu | Family::Clang => &["-std=c++20"],
        // Exceptions on (the bridge turns an unexpected one into a compile
        // error), UTF-8 sources, the standard's rules and its `__cplusplus`.
        Family::Msvc | Family::ClangCl => {
            &["/nologo", "/std:c++20", "/EHsc", "/utf-8", "/permissive-", "/Zc:__cplusplus"]
        }
    }
}

/// Appends what tells the compiler which machine to build for, as `cc`
/// passes it: the word size to g++, the triple to clang, the architecture
/// and the deployment target on macOS.
pub fn push_target_flags(flags: &mut Vec<OsString>, family: Family, target: &str, deployment_target: Option<&str>) {
    let arch = match split_at_byte(target, b'-') {
        Some((arch, _)) => arch,
        None => target,
    };
    if has_text(target, "-apple-darwin") {
        let arch = match arch {
            "aarch64" => "arm64",
            "i686" => "i386",
            other => other,
        };
        // rustc's own defaults for the architecture.
        let default_version = if arch == "x86_64" || arch == "x86_64h" || arch == "i386" { "10.12" } else { "11.0" };
        let version = deployment_target.unwrap_or(default_version);
        push_all(flags, &["-arch", arch]);
        flags.push(OsString::from(joined(&["-mmacosx-version-min=", version])));
        return;
    }
    match family {
        Family::Gnu => match arch {
            "i586" | "i686" => push_all(flags, &["-m32"]),
            _ if target == "x86_64-unknown-linux-gnux32" => push_all(flags, &["-mx32"]),
            "x86_64" | "powerpc64" | "powerpc64le" => push_all(flags, &["-m64"]),
            _ => {}
        },
        Family::Clang => {
            let llvm_arch = match arch {
                "riscv64gc" => "riscv64",
                "riscv32gc" => "riscv32",
                other => other,
            };
            let rest = &target[arch.len()..];
            flags.push(OsString::from(joined(&["--target=", llvm_arch, rest])));
        }
        Family::ClangCl => match arch {
            "x86_64" => push_all(flags, &["-m64"]),
            "i586" | "i686" => push_all(flags, &["-m32"]),
            _ => flags.push(OsString::from(joined(&["--target=", target]))),
        },
        Family::Msvc => {}
    }
}

// MSVC keeps `/EHsc` for every unit: what unwinds through a unit built
// without it is not defined there.
fn exception_flags(family: Family, exceptions: Exceptions) -> &'static [&'static str] {
    match (family, exceptions) {
        (Family::Gnu | Family::Clang, Exceptions::PassThrough) => &["-fno-exceptions", "-funwind-tables"],
        _ => &[],
    }
}

fn optimisation_flags(family: Family, opt_level: Option<&str>, heat: Heat) -> &'static [&'static str] {
    match family {
        Family::Msvc | Family::ClangCl => match opt_level {
            Some("0") | None => &["/Od"],
            Some("s") | Some("z") => &["/O1"],
            Some(_) => &["/O2"],
        },
        // Debug builds get g++'s -Og for hot code: the core's containers
        // force their accessors inline, so -Og's own inlining is enough for
        // the core to run about as fast as with g++'s inliner widened. Cold
        // code builds in a quarter less time at -O0, at the cost of calls
        // that -O0 leaves in its small functions (the build script says which
        // layers may pay it). Clang's -Og is its -O1, which doubles the build.
        Family::Clang | Family::Gnu => match opt_level {
            Some("0") | None if matches!(family, Family::Clang) || heat == Heat::Cold => &["-O0"],
            Some("0") | None => &["-Og"],
            Some("1") => &["-O1"],
            Some("2") => &["-O2"],
            Some("s") | Some("z") => &["-Os"],
            Some(_) => &["-O3"],
        },
    }
}

/// The archiver: `ar`-like (`ar`, `llvm-ar`) or `lib.exe`-like (`lib`,
/// `llvm-lib`).
pub struct Archiver {
    pub tool: Tool,
    pub lib_style: bool,
}

impl Archiver {
    /// The archiver that `AR` names, else the platform's for `compiler`.
    pub fn from_env(env: &BuildEnv, compiler: &Compiler) -> Archiver {
        let setting = env.program_var("AR");
        let default = match (env.is_msvc(), own_archiver(compiler)) {
            (true, _) => String::from("lib.exe"),
            (false, Some(archiver)) => archiver,
            (false, None) => String::from("ar"),
        };
        let mut tool = Tool::parse(setting.as_deref().unwrap_or(&default));
        if let Some(flags) = env.tool_var("ARFLAGS") {
            push_words(&mut tool.args, &flags);
        }
        let word = tool.compiler_word();
        let lib_style = word.as_str() == "lib" || word.as_str() == "llvm-lib";
        if lib_style {
            msvc::locate(&mut tool, "lib.exe", &env.target, word.as_str() == "lib");
        }
        Archiver { tool, lib_style }
    }

    /// The command that makes the static library `library` of the objects
    /// compiled from `units`, files of `dir`, each beside its unit with the
    /// extension `object_extension`.
    pub fn archive(
        &self,
        library: &Path,
        dir: &Path,
        units: &[(String, u64, UnitKind)],
        object_extension: &str,
    ) -> ManuallyDrop<Command> {
        let mut command = self.tool.command();
        if self.lib_style {
            command.arg("/nologo").arg(prefixed("/OUT:", library));
        } else {
            command.arg("crs").arg(library);
        }
        let mut rest = units;
        while let [(name, _, _), more @ ..] = rest {
            command.arg(dir.join(name.as_str()).with_extension(object_extension));
            rest = more;
        }
        command
    }
}

// The compiler's own archiver beside it, when it is there: g++'s (`g++-12` has
// `gcc-ar-12`, `x86_64-linux-gnu-g++` has `x86_64-linux-gnu-gcc-ar`) hands ar
// g++'s plugin, and clang's (`clang++-16` has `llvm-ar-16`) reads LLVM's
// objects itself, where a plain ar loads every plugin installed (each LLVM's
// among them), which takes ten times longer than archiving.
fn own_archiver(compiler: &Compiler) -> Option<String> {
    let Some(program) = compiler.tool.compiler_program() else { return None };
    let program = Path::new(program);
    let Some(file_name) = program.file_name() else { return None };
    let Some(file_name) = file_name.to_str() else { return None };
    let Some(archiver) = archiver_name(compiler.family, file_name) else { return None };
    let found = match program.parent() {
        Some(dir) if !dir.as_os_str().is_empty() => dir.join(archiver.as_str()).is_file(),
        _ => on_path(&archiver),
    };
    if found {
        Some(program.with_file_name(archiver.as_str()).to_string_lossy().into_owned())
    } else {
        None
    }
}

fn on_path(program: &str) -> bool {
    let Some(path) = std::env::var_os("PATH") else { return false };
    for dir in std::env::split_paths(&path) {
        if dir.join(program).is_file() {
            return true;
        }
    }
    false
}

fn archiver_name(family: Family, compiler: &str) -> Option<String> {
    // A `c++` that is clang may be any LLVM's, and its archiver is not known.
    let (name, archiver) = match family {
        Family::Gnu if has_text(compiler, "g++") => ("g++", "gcc-ar"),
        Family::Gnu => ("c++", "gcc-ar"),
        Family::Clang => ("clang++", "llvm-ar"),
        Family::Msvc | Family::ClangCl => return None,
    };
    let Some(at) = rfind_text(compiler, name) else { return None };
    Some(joined(&[&compiler[..at], archiver, &compiler[at + name.len()..]]))
}

/// The file name of the static library `name` as the target's linker looks
/// for it.
pub fn library_file(env: &BuildEnv, name: &str) -> String {
    if env.is_msvc() {
        joined(&[name, ".lib"])
    } else {
        joined(&["lib", name, ".a"])
    }
}

/// The C++ standard library to link, if any: `CXXSTDLIB` (empty for none),
/// else libc++ where it is the platform's or the flags ask for it, nothing
/// with MSVC (its runtime comes with the C runtime), else libstdc++.
pub fn cxx_stdlib(env: &BuildEnv, flags: &[OsString]) -> Option<String> {
    if let Some(stdlib) = env.tool_var("CXXSTDLIB") {
        return if stdlib.is_empty() { None } else { Some(stdlib) };
    }
    let target = &env.target;
    let mut wants_libcxx = false;
    let mut rest = flags;
    while let [flag, more @ ..] = rest {
        wants_libcxx |= matches!(flag.to_str(), Some("-stdlib=libc++"));
        rest = more;
    }
    let stdlib = if has_text(target, "msvc") {
        return None;
    } else if wants_libcxx || has_text(target, "apple") || has_text(target, "freebsd") || has_text(target, "openbsd") {
        "c++"
    } else if has_text(target, "android") {
        "c++_shared"
    } else {
        "stdc++"
    };
    Some(String::from(stdlib))
}

// Finding MSVC's tools and the environment they need (INCLUDE, LIB, PATH)
// outside a developer prompt is left to the `cc` crate, which follows each
// new Visual Studio.
#[cfg(windows)]
mod msvc {
    use super::Tool;
    use std::path::Path;

    /// Gives `tool` the environment of MSVC's `wanted` for `target`, and its
    /// path when `tool` names MSVC's own program without a folder.
    pub fn locate(tool: &mut Tool, wanted: &str, target: &str, may_replace: bool) {
        if std::env::var_os("VCINSTALLDIR").is_some() {
            return; // a developer prompt has set everything up
        }
        let Some(found) = cc::windows_registry::find_tool(target, wanted) else {
            return;
        };
        if may_replace && Path::new(&tool.program).parent().map_or(true, |dir| dir.as_os_str().is_empty()) {
            tool.program = found.path().as_os_str().to_owned();
        }
        tool.env.extend(found.env().iter().cloned());
    }
}

#[cfg(not(windows))]
mod msvc {
    use super::Tool;

    // MSVC's tools run on Windows only; elsewhere they are on PATH or nowhere.
    pub fn locate(_tool: &mut Tool, _wanted: &str, _target: &str, _may_replace: bool) {}
}

// Out of line, so that a build without tests does not parse them.
#[cfg(test)]
#[path = "tool_tests.rs"]
mod tests;
