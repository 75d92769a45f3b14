use super::*;

fn write_u32(bytes: &mut Vec<u8>, value: u32) {
    bytes.extend_from_slice(&value.to_le_bytes());
}

fn ident(bytes: &mut Vec<u8>, span: u32, text: &str) {
    bytes.push(tag::IDENT);
    write_u32(bytes, span);
    write_u32(bytes, text.len() as u32);
    bytes.extend_from_slice(text.as_bytes());
}

fn group(bytes: &mut Vec<u8>, delimiter: u8, span: u32, extent: u32) {
    bytes.push(tag::GROUP);
    bytes.push(delimiter);
    write_u32(bytes, span);
    write_u32(bytes, extent);
}

fn events(bytes: &[u8]) -> Result<Vec<Event<'_>>, String> {
    read_events(Output::parse(bytes)?)
}

// Every event up to `End`, the open groups' ends kept as the builder keeps
// them.
fn read_events(mut output: Output<'_>) -> Result<Vec<Event<'_>>, String> {
    let mut ends = vec![usize::MAX];
    let mut events = Vec::new();
    loop {
        let event = output.next_event(*ends.last().unwrap());
        match event {
            Event::Open { end, .. } => ends.push(end),
            Event::Close => {
                ends.pop();
            }
            Event::End => return output.take_fault().map_or(Ok(events), Err),
            _ => {}
        }
        events.push(event);
    }
}

#[test]
fn reads_ops_and_nested_groups() {
    let mut b = Vec::new();
    write_u32(&mut b, 2);
    b.push(0);
    write_u32(&mut b, 3);
    write_u32(&mut b, 0);
    b.push(1);
    write_u32(&mut b, 1);
    write_u32(&mut b, 2);
    write_u32(&mut b, 4);
    ident(&mut b, 1, "a");
    group(&mut b, 1, 5, 5); // { b ( c ) ! `x (y)` }
    ident(&mut b, 0, "b");
    group(&mut b, 0, 0, 1);
    ident(&mut b, 0, "c");
    b.extend_from_slice(&[tag::PUNCT, 7, 0, 0, 0, b'!', 1]);
    b.push(tag::TEXT);
    write_u32(&mut b, 7);
    b.extend_from_slice(b"x ( y )");
    group(&mut b, 3, 0, 0);
    ident(&mut b, 0, "r#type");
    b.push(tag::LITERAL);
    write_u32(&mut b, 2);
    write_u32(&mut b, 4);
    b.extend_from_slice("\"é\"".as_bytes());

    let mut output = Output::parse(&b).unwrap();
    let mut ops = Vec::new();
    while let Some(op) = output.next_op() {
        ops.push(op);
    }
    assert_eq!(
        ops,
        [SpanOp::ResolvedAt { location: 3, resolution: 0 }, SpanOp::Join { first: 1, last: 2, fallback: 4 }]
    );
    use Event::*;
    assert_eq!(
        read_events(output).unwrap(),
        [
            Ident { span: 1, text: "a", plain: true },
            Open { delimiter: Delimiter::Brace, span: 5, end: 7 },
            Ident { span: 0, text: "b", plain: true },
            Open { delimiter: Delimiter::Parenthesis, span: 0, end: 5 },
            Ident { span: 0, text: "c", plain: true },
            Close,
            Punct { span: 7, ch: '!', joint: true },
            Text { text: "x ( y )" },
            Close,
            Open { delimiter: Delimiter::None, span: 0, end: 8 },
            Close,
            Ident { span: 0, text: "r#type", plain: false },
            Literal { span: 2, text: "\"é\"" },
        ]
    );
}

#[test]
fn rejects_malformed_buffers() {
    let valid = {
        let mut b = Vec::new();
        write_u32(&mut b, 0);
        group(&mut b, 0, 0, 1);
        ident(&mut b, 0, "x");
        b
    };
    assert!(events(&valid).is_ok());
    let mut cases: Vec<(&str, Vec<u8>, &str)> = Vec::new();
    cases.push(("empty", Vec::new(), "the core's output ends early at byte 0"));
    cases.push(("truncated op count", vec![1, 0], "the core's output ends early at byte 0"));
    cases.push((
        "op count beyond the buffer",
        vec![0xff, 0xff, 0xff, 0xff, 0, 0, 0, 0, 0, 0, 0, 0, 0],
        "the core's output claims 4294967295 span operations",
    ));
    cases.push((
        "unknown op",
        vec![1, 0, 0, 0, 9, 0, 0, 0, 0, 0, 0, 0, 0],
        "the core's output has an unknown span operation 9",
    ));
    cases.push(("truncated group", valid[..valid.len() - 1].to_vec(), "the core's output ends early at byte 14"));
    cases.push((
        "group ends after the buffer",
        {
            let mut b = valid.clone();
            b[4 + 2 + 4] = 2;
            b
        },
        "the core's output ends inside a group",
    ));
    cases.push((
        "inner group outgrows the outer",
        {
            let mut b = vec![0, 0, 0, 0];
            group(&mut b, 0, 0, 2);
            group(&mut b, 0, 0, 2);
            ident(&mut b, 0, "x");
            ident(&mut b, 0, "y");
            b
        },
        "the core's output has a group at byte 14 that outgrows its parent",
    ));
    cases.push((
        "huge extent",
        {
            let mut b = vec![0, 0, 0, 0];
            group(&mut b, 0, 0, u32::MAX);
            b
        },
        "the core's output has a group at byte 4 that outgrows its parent",
    ));
    cases.push(("truncated text record", vec![0, 0, 0, 0, 4], "the core's output ends early at byte 4"));
    cases.push(("unknown record", vec![0, 0, 0, 0, 9], "the core's output has an unknown token record 9 at byte 4"));
    cases.push((
        "bad delimiter",
        {
            let mut b = vec![0, 0, 0, 0];
            group(&mut b, 4, 0, 0);
            b
        },
        "the core's output has an invalid delimiter 4 at byte 4",
    ));
    cases.push((
        "bad punctuation",
        vec![0, 0, 0, 0, tag::PUNCT, 0, 0, 0, 0, b'a', 0],
        "the core's output has an invalid punctuation byte 97 at byte 4",
    ));
    cases.push((
        "bad spacing",
        vec![0, 0, 0, 0, tag::PUNCT, 0, 0, 0, 0, b'+', 2],
        "the core's output has an invalid spacing 2 at byte 4",
    ));
    cases.push((
        "text past the end",
        vec![0, 0, 0, 0, tag::IDENT, 0, 0, 0, 0, 5, 0, 0, 0, b'a'],
        "the core's output ends early at byte 4",
    ));
    cases.push((
        "invalid UTF-8",
        vec![0, 0, 0, 0, tag::LITERAL, 0, 0, 0, 0, 1, 0, 0, 0, 0xff],
        "the core's output has text that is not UTF-8 at byte 4",
    ));
    cases.push((
        "identifier not UTF-8",
        vec![0, 0, 0, 0, tag::IDENT, 0, 0, 0, 0, 2, 0, 0, 0, b'a', 0xff],
        "the core's output has text that is not UTF-8 at byte 4",
    ));
    cases.push((
        "text record past the end",
        vec![0, 0, 0, 0, tag::TEXT, 3, 0, 0, 0, b'a'],
        "the core's output ends early at byte 4",
    ));
    cases.push((
        "text not UTF-8",
        vec![0, 0, 0, 0, tag::TEXT, 1, 0, 0, 0, 0xc3],
        "the core's output has text that is not UTF-8 at byte 4",
    ));
    for (name, bytes, message) in cases {
        assert_eq!(events(&bytes).err().as_deref(), Some(message), "{name}");
    }
}

#[test]
fn stops_after_the_first_error() {
    let bytes = [0, 0, 0, 0, 4, 4];
    let mut output = Output::parse(&bytes).unwrap();
    assert_eq!(output.next_event(usize::MAX), Event::End);
    assert!(output.take_fault().is_some());
    assert_eq!(output.next_event(usize::MAX), Event::End);
    assert_eq!(output.take_fault(), None);
}

// Each of the shim's tags and flags is the value of its own row.
#[test]
fn wire_values() {
    let def = include_str!("../core/bridge/wire.def");
    let row = |kind: &str, name: &str| -> u32 {
        let prefix = format!("MK_WIRE_{kind}({name}, ");
        let line = def.lines().find_map(|line| line.strip_prefix(&prefix)).expect(&prefix);
        line.strip_suffix(')').unwrap().parse().unwrap()
    };
    let used = [
        ("GenericMemberAccess", 1 << row("FLAG", "GenericMemberAccess"), FLAG_GENERIC_MEMBER_ACCESS),
        ("CanJoin", 1 << row("FLAG", "CanJoin"), FLAG_CAN_JOIN),
        ("Ident", row("RECORD", "Ident"), tag::IDENT as u32),
        ("Punct", row("RECORD", "Punct"), tag::PUNCT as u32),
        ("Literal", row("RECORD", "Literal"), tag::LITERAL as u32),
        ("Group", row("RECORD", "Group"), tag::GROUP as u32),
        ("Text", row("RECORD", "Text"), tag::TEXT as u32),
        ("ResolvedAt", row("SPAN_OP", "ResolvedAt"), op::RESOLVED_AT as u32),
        ("Join", row("SPAN_OP", "Join"), op::JOIN as u32),
    ];
    for (name, expected, value) in used {
        assert_eq!(value, expected, "{name}");
    }
}

// The core keeps these lists in one file; the shim's copies must match it.
const LEXICAL_DEF: &str = include_str!("../core/token/lexical.def");

fn lexical_rows(row: &str) -> Vec<&'static str> {
    LEXICAL_DEF.lines().filter_map(|line| line.strip_prefix(row)?.strip_prefix("(\"")?.strip_suffix("\")")).collect()
}

#[test]
fn punctuation_bytes() {
    let rows = lexical_rows("MK_PUNCT_CHARS");
    assert_eq!(rows.len(), 1);
    // The quote of a lifetime crosses as punctuation too.
    let chars = format!("{}'", rows[0]);
    for byte in 0..=u8::MAX {
        assert_eq!(is_punct_byte(byte), chars.as_bytes().contains(&byte), "{byte}");
    }
}

#[test]
fn words_without_raw_form() {
    let words = lexical_rows("MK_WORD_WITHOUT_RAW_FORM");
    assert!(!words.is_empty());
    for word in words {
        assert!(is_unraw_only(word), "{word}");
    }
    for word in ["type", "gen", "crates", "self_", "SELF", ""] {
        assert!(!is_unraw_only(word), "{word}");
    }
}

#[test]
fn identifier_checks() {
    for name in ["a", "_", "__private21", "Self", "r2d2", "_0"] {
        assert!(is_ascii_ident(name.as_bytes()), "{name}");
    }
    for name in ["", "0a", "a-b", "a b", "é", "r#a", "a\0"] {
        assert!(!is_ascii_ident(name.as_bytes()), "{name:?}");
    }
    assert!(is_unraw_only("self") && is_unraw_only("_") && !is_unraw_only("type"));
    for name in ["é", "a_é9", "0é", "ö\u{301}"] {
        assert!(has_only_ident_bytes(name.as_bytes()), "{name:?}");
    }
    for name in ["a-é", "é b", "é\0", "r#é"] {
        assert!(!has_only_ident_bytes(name.as_bytes()), "{name:?}");
    }
    // The table of identifier bytes, byte by byte.
    for byte in 0..=u8::MAX {
        let starts = byte.is_ascii_alphabetic() || byte == b'_';
        let continues = starts || byte.is_ascii_digit();
        assert_eq!(is_ascii_ident(&[byte]), starts, "{byte}");
        assert_eq!(is_ascii_ident(&[b'a', byte]), continues, "{byte}");
        assert_eq!(has_only_ident_bytes(&[byte]), continues || byte >= 0x80, "{byte}");
    }
}
